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
        if (letters > pos) {
            filled = letter = true;
            out.append(text, pos, letters - pos);
            pos = letters;
            continue;
        }
        const TextCharacter c = ReadCharacter(text, pos, encoding);
        if (!c.valid) {
            convertible = false;
            pos += c.length;
            continue;
        }
        switch (ClassifyNameCharacter(c.codePoint)) {
        case NameCharacterClass::Letter:
            filled = letter = true;
            if (encoding == TextEncoding::Windows1252)
                out += text[pos];
            else if (!AppendWindows1252(c.codePoint, out))
                convertible = false;
            break;
        case NameCharacterClass::Blank:
            out += ' ';
            break;
        case NameCharacterClass::Hyphen:
            filled = true;
            out += '-';
            break;
        case NameCharacterClass::Apostrophe:
            filled = true;
            out += c.codePoint == '\'' ? '\'' : kWindows1252RightQuote;
            break;
        case NameCharacterClass::Control:
            if (IsRemovedFromNames(c.codePoint))
                break;
            [[fallthrough]];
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
    if (!convertible)
        return NameVerdict::NotConvertible;
    return letter ? NameVerdict::Ok : NameVerdict::NoLetter;
}

}  // namespace kennfix
