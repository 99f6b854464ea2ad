#include "entry/characters.h"

#include "core/namechars.h"

namespace kennfix {

std::string_view TrimBlanks(std::string_view text, TextEncoding encoding)
{
    // Mostly a text begins and ends with a plain character that is no blank:
    // then it is its own trimmed text, and nothing in between needs
    // reading. A byte below 128 is a character of its own in every encoding.
    const auto plainNonBlank = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && ClassifyNameCharacter(byte) != NameCharacterClass::Blank;
    };
    if (!text.empty() && plainNonBlank(text.front()) && plainNonBlank(text.back()))
        return text;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seen = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const TextCharacter c = ReadCharacter(text, pos, encoding);
        if (!c.valid || ClassifyNameCharacter(c.codePoint) != NameCharacterClass::Blank) {
            if (!seen)
                begin = pos;
            seen = true;
            end = pos + c.length;
        }
        pos += c.length;
    }
    return seen ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace kennfix
