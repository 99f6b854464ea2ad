#pragma once

// The text of list cells: reading their characters in the encoding of their
// row, and what a cell holds (blanks, text, only ASCII). How input text is
// shown in messages is messagetext.h's.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cp1252.h"
#include "entry/characters.h"

namespace kennfix::listengine::internal {

// How the bytes of one row are to be read, and its characters
// (entry/characters.h: ReadCharacter, ForEachCharacter).
using RowEncoding = TextEncoding;
using CellCharacter = TextCharacter;

// A cell's text in UTF-8; bytes of a UTF-8 row that are no UTF-8 stay as
// they are.
std::string ToUtf8(std::string_view cell, RowEncoding encoding);

// Where the first byte above 127 is from `pos` on; the size when there is none.
std::size_t SkipAscii(std::string_view text, std::size_t pos = 0);
inline bool IsAscii(std::string_view text)
{
    return SkipAscii(text) == text.size();
}

// Whether a cell holds nothing but blanks and tabs.
bool IsBlankCell(std::string_view cell);

// Whether a line or cell holds text: anything but blanks, line breaks,
// quotes and the delimiters ; , and tab. A line without text before the
// header is a blank line, whichever delimiter the list turns out to have.
bool HoldsText(std::string_view bytes);

// The text without blanks at either end: those a name may hold between its
// words (space, tab, no-break space, thin space ...), so that a blank nobody
// sees makes no difference around a name, a date, a header name or an eTIN.
std::string_view TrimBlanks(std::string_view text, RowEncoding encoding);

}  // namespace kennfix::listengine::internal
