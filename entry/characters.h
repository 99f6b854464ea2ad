#pragma once

// Reading a name's or a cell's text a character at a time, in the encoding
// it came in: the window and the page hand over UTF-8, a list's row is
// UTF-8 or Windows-1252.

#include <cstddef>
#include <string_view>

#include "core/cp1252.h"

namespace kennfix {

// How the bytes of a text are to be read. An ASCII text reads the same in
// every encoding.
enum class TextEncoding : unsigned char { Ascii, Utf8, Windows1252 };

// One character of a text. An invalid byte of UTF-8 comes as itself with
// valid == false.
struct TextCharacter {
    char32_t codePoint;
    std::size_t length;  // bytes it took
    bool valid;
};

// Inline: names are read a character at a time.
inline TextCharacter ReadCharacter(std::string_view text, std::size_t pos, TextEncoding encoding)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80)
        return {byte, 1, true};
    if (encoding == TextEncoding::Windows1252)
        return {Windows1252CodePoint(byte), 1, true};
    const Utf8Character c = DecodeUtf8(text, pos);
    if (c.length == 0)
        return {byte, 1, false};
    return {c.codePoint, c.length, true};
}

// Calls f(TextCharacter) for each character of text.
template <class F>
void ForEachCharacter(std::string_view text, TextEncoding encoding, F f)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const TextCharacter c = ReadCharacter(text, pos, encoding);
        f(c);
        pos += c.length;
    }
}

}  // namespace kennfix
