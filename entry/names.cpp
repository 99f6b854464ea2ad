/*
 * Converts a name to Windows-1252 in one pass, classifying each character by
 * ClassifyNameCharacter. Runs of ASCII letters are copied without decoding. Four flags gather what
 * was seen, and the verdict weighs them in a fixed order: Forbidden, then Empty, then
 * NotConvertible, then Ok or NoLetter. Scanning stops at the first forbidden character, so
 * `forbidden` names that one.
 */
#include "entry/names.h"

#include "core/namechars.h"

namespace kennfix {
namespace {

// The typographic apostrophe ’ keeps its byte, as in the window.
constexpr char kWindows1252RightQuote = '\x92';

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

NameVerdict ConvertName(std::string_view text, TextEncoding encoding, AnsiText& out, std::string_view& forbidden)
{
    out.clear();
    bool filled = false;
    bool letter = false;
    bool convertible = true;
    bool refused = false;
    for (std::size_t pos = 0; pos < text.size() && !refused;) {
        // Plain letters, the most of any name, without decoding and at once.
        std::size_t letters = pos;
        while (letters < text.size() && IsAsciiLetter(text[letters]))
            ++letters;
        // Bytes below 128 mean the same in every encoding, so a run of them is copied as it
        // stands.
        if (letters > pos) {
            filled = letter = true;
            out.append(text, pos, letters - pos);
            pos = letters;
            continue;
        }
        const TextCharacter c = ReadCharacter(text, pos, encoding);
        // An invalid byte is skipped rather than stopping the scan, so a later forbidden character
        // still decides the verdict.
        if (!c.valid) {
            convertible = false;
            pos += c.length;
            continue;
        }
        switch (ClassifyNameCharacter(c.codePoint)) {
        case NameCharacterClass::Letter:
            filled = letter = true;
            // A Windows-1252 letter is one byte long and is copied unchanged.
            if (encoding == TextEncoding::Windows1252)
                out += text[pos];
            else if (!AppendWindows1252(c.codePoint, out))
                convertible = false;
            break;
        // A blank leaves `filled` unset, so a name of blanks alone is Empty.
        case NameCharacterClass::Blank:
            out += ' ';
            break;
        case NameCharacterClass::Hyphen:
            filled = true;
            out += '-';
            break;
        case NameCharacterClass::Apostrophe:
            filled = true;
            // The ASCII apostrophe stays as it is; every other apostrophe becomes ’.
            out += c.codePoint == '\'' ? '\'' : kWindows1252RightQuote;
            break;
        case NameCharacterClass::Control:
        case NameCharacterClass::Other:
            refused = true;
            forbidden = text.substr(pos, c.length);
            break;
        }
        pos += c.length;
    }
    if (refused)
        return NameVerdict::Forbidden;
    if (!filled)
        return NameVerdict::Empty;
    // A name with hyphens and a byte that is not UTF-8 gives NotConvertible even though it has no
    // letter.
    if (!convertible)
        return NameVerdict::NotConvertible;
    return letter ? NameVerdict::Ok : NameVerdict::NoLetter;
}

}  // namespace kennfix
