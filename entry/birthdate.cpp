#include "entry/birthdate.h"

#include "core/etin.h"

namespace kennfix {

BirthDateVerdict ReadBirthDate(std::string_view text, TextEncoding encoding, const DateSettings& settings,
                               int currentYear, Date& date, AnsiText& buffer)
{
    const std::string_view trimmed = TrimBlanks(text, encoding);
    if (trimmed.empty() || text == kEmptyDateText)
        return BirthDateVerdict::Missing;
    // The date as the core reads it, in Windows-1252; mostly it is ASCII.
    std::string_view ansiDate = trimmed;
    if (encoding == TextEncoding::Utf8) {
        bool ascii = true;
        for (char c : trimmed)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii) {
            Windows1252Text converted = Utf8ToWindows1252(trimmed);
            if (!converted.unmapped.empty())
                return BirthDateVerdict::Invalid;
            buffer = std::move(converted.text);
            ansiDate = buffer;
        }
    }
    try {
        const ShortDate read = ReadShortDate(ansiDate, settings, currentYear);
        if (read.yearDigits != 2 && read.yearDigits < 4)
            return BirthDateVerdict::Invalid;
        if (read.yearDigits >= 4 && read.date.year > currentYear)
            return BirthDateVerdict::InFuture;
        // Given back field by field: a copy of the whole would wait for the
        // fields just written, a few per cent of a list's row.
        date = read.date;
        return BirthDateVerdict::Ok;
    } catch (const DateConversionError&) {
        return BirthDateVerdict::Invalid;
    }
}

}  // namespace kennfix
