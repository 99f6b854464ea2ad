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

// ReadCharacter, with the two bytes of UTF-8 that most letters beyond ASCII
// in a name take (ä, é, ß) decoded at once.
TextCharacter ReadNameCharacter(std::string_view text, std::size_t pos, TextEncoding encoding)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (encoding == TextEncoding::Utf8 && (lead == 0xC2 || lead == 0xC3) && pos + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[pos + 1]);
        if ((next & 0xC0) == 0x80)
            return {static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F)), 2, true};
    }
    return ReadCharacter(text, pos, encoding);
}

}  // namespace

bool IsRemovedFromNames(char32_t c)
{
    switch (c) {
    case 0x00AD:  // soft hyphen
    case 0x061C:  // Arabic letter mark
    case 0x200B:  // zero-width space
    case 0x200C:  // zero-width non-joiner
    case 0x200D:  // zero-width joiner
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2060:  // word joiner
    case 0xFEFF:  // zero-width no-break space, the byte order mark
        return true;
    default:
        return false;
    }
}

std::string CleanTypedName(std::string_view utf8, bool& cleaned)
{
    cleaned = false;
    std::string out;
    out.reserve(utf8.size());
    ForEachCharacter(utf8, TextEncoding::Utf8, [&](const TextCharacter& c) {
        if (!c.valid) {
            out += static_cast<char>(c.codePoint);
            return;
        }
        const NameCharacterClass cls = ClassifyNameCharacter(c.codePoint);
        if (cls == NameCharacterClass::Blank && c.codePoint != ' ') {
            out += ' ';
            cleaned = true;
        } else if (cls == NameCharacterClass::Hyphen && c.codePoint != '-') {
            out += '-';
            cleaned = true;
        } else if (IsRemovedFromNames(c.codePoint)) {
            cleaned = true;
        } else {
            AppendUtf8(out, c.codePoint);
        }
    });
    return out;
}

NameVerdict ConvertName(std::string_view text, TextEncoding encoding, AnsiText& out, std::string_view& forbidden)
{
    // A character never becomes more bytes than it took, so the name is
    // written into a buffer of the text's size and cut to length: no check
    // of the room left for each one.
    out.resize(text.size());
    std::size_t written = 0;
    // Plain pointers held here: a byte written through the string's own
    // operator[] may alias the string itself, which made every letter load
    // the string's buffer and length again.
    const char* const in = text.data();
    char* to = out.data();
    bool filled = false;
    bool letter = false;
    bool convertible = true;
    for (std::size_t pos = 0; pos < text.size();) {
        // Plain letters, the most of any name, without decoding and at once.
        if (IsAsciiLetter(in[pos])) {
            filled = letter = true;
            do
                to[written++] = in[pos++];
            while (pos < text.size() && IsAsciiLetter(in[pos]));
            continue;
        }
        const TextCharacter c = ReadNameCharacter(text, pos, encoding);
        if (!c.valid) {
            convertible = false;
            pos += c.length;
            continue;
        }
        switch (ClassifyNameCharacter(c.codePoint)) {
        case NameCharacterClass::Letter:
            filled = letter = true;
            // Windows-1252 holds the letters of the first 256 code points
            // (and of its own bytes) where they stand.
            if (encoding == TextEncoding::Windows1252) {
                to[written++] = in[pos];
            } else if (c.codePoint <= 0xFF) {
                to[written++] = static_cast<char>(c.codePoint);
            } else {
                // A base letter (Ł gives L), one or two bytes.
                out.resize(written);
                if (!AppendWindows1252(c.codePoint, out))
                    convertible = false;
                written = out.size();
                out.resize(text.size());
                to = out.data();
            }
            break;
        case NameCharacterClass::Blank:
            to[written++] = ' ';
            break;
        case NameCharacterClass::Hyphen:
            filled = true;
            to[written++] = '-';
            break;
        case NameCharacterClass::Apostrophe:
            filled = true;
            to[written++] = c.codePoint == '\'' ? '\'' : kWindows1252RightQuote;
            break;
        case NameCharacterClass::Control:
            if (IsRemovedFromNames(c.codePoint))
                break;
            [[fallthrough]];
        case NameCharacterClass::Other:
            out.resize(written);
            forbidden = text.substr(pos, c.length);
            return NameVerdict::Forbidden;
        }
        pos += c.length;
    }
    out.resize(written);
    if (!filled)
        return NameVerdict::Empty;
    if (!convertible)
        return NameVerdict::NotConvertible;
    return letter ? NameVerdict::Ok : NameVerdict::NoLetter;
}

}  // namespace kennfix
