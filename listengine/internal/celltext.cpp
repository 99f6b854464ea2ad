/*
 * Helpers on the raw bytes of a cell: converting it to UTF-8 by its row's encoding, finding the
 * first byte above 127, and testing for blanks or text.
 */
#include "listengine/internal/celltext.h"

#include <cstdint>
#include <cstring>

#include "core/cp1252.h"

namespace kennfix::listengine::internal {

std::string ToUtf8(std::string_view cell, RowEncoding encoding)
{
    return encoding == RowEncoding::Windows1252 ? Windows1252ToUtf8(cell) : std::string(cell);
}

std::size_t SkipAscii(std::string_view text, std::size_t pos)
{
    // Eight bytes at a time: a row is mostly plain letters and digits.
    for (; pos + 8 <= text.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + pos, sizeof word);
        // memcpy reads eight bytes without needing alignment; the mask tests each byte's top bit,
        // and the byte-wise loop below then finds which one is set.
        if (word & 0x8080808080808080u)
            break;
    }
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
        ++pos;
    return pos;
}

bool IsBlankCell(std::string_view cell)
{
    for (char c : cell) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

bool HoldsText(std::string_view bytes)
{
    return bytes.find_first_not_of(" \t\r\n\";,") != std::string_view::npos;
}

}  // namespace kennfix::listengine::internal
