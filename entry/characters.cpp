#include "entry/characters.h"

#include "core/namechars.h"

namespace kennfix {

std::string_view TrimBlanks(std::string_view text, TextEncoding encoding)
{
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
