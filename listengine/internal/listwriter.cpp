/*
 * Converts cells into the output's text encoding and writes rows as CSV through one buffer.
 * ConvertCell brings a cell from its row's encoding into TextEncodingFor(output), and CsvQuoting
 * decides quoting byte by byte. ListWriter::Start must come before any row. Rows collect in
 * m_buffer, EndRow flushes once it reaches kFlushSize, and Finish flushes the rest and then the
 * sink. Text for UTF-16 output is built as UTF-8, and Flush recodes each buffer load into UTF-16
 * units.
 */
#include "listengine/internal/listwriter.h"

#include <algorithm>
#include <array>

#include "core/cp1252.h"
#include "listengine/errors.h"
#include "listengine/messagetext.h"

namespace kennfix::listengine::internal {
namespace {

// A flush happens only at a row's end, so a buffer load can exceed this; Start reserves 4 KiB
// beyond it for that.
constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsUtf16(Encoding e)
{
    return e == Encoding::Utf16LE || e == Encoding::Utf16BE;
}

// Appends the Windows-1252 byte that is exactly this character; false when
// the code page has none (a base letter does not count).
bool AppendExactWindows1252(char32_t c, std::string& out)
{
    // AppendWindows1252 may write a base letter. Mapping the single byte back and comparing it
    // with c rejects that: for Ł it writes 'L', 0x4C is not 0x141, and the byte is removed again.
    const std::size_t before = out.size();
    if (AppendWindows1252(c, out) && out.size() == before + 1 &&
        Windows1252CodePoint(static_cast<unsigned char>(out.back())) == c)
        return true;
    out.resize(before);
    return false;
}

void AppendUtf16Unit(std::string& out, char32_t unit, bool bigEndian)
{
    // For unit 0xFEFF, big-endian gives FE FF and little-endian FF FE.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

}  // namespace

Encoding TextEncodingFor(Encoding output)
{
    return output == Encoding::Windows1252 ? Encoding::Windows1252 : Encoding::Utf8;
}

std::string_view ConvertCell(std::string_view cell, RowEncoding from, Encoding output, std::string& scratch,
                             bool& lost)
{
    const Encoding to = TextEncodingFor(output);
    // ASCII bytes are the same in every text encoding, and Windows-1252 into Windows-1252 keeps
    // every byte.
    if (from == RowEncoding::Ascii || (from == RowEncoding::Windows1252 && to == Encoding::Windows1252))
        return cell;
    if (from == RowEncoding::Utf8 && to == Encoding::Utf8) {
        // UTF-8 output keeps invalid bytes unchanged. For UTF-16 output each invalid character
        // becomes U+FFFD, because Flush decodes the buffer as UTF-8.
        if (!IsUtf16(output) || IsValidUtf8(cell))
            return cell;
        scratch.clear();
        ForEachCharacter(cell, from, [&](const CellCharacter& c) { AppendUtf8(scratch, c.valid ? c.codePoint : 0xFFFD); });
        lost = true;
        return scratch;
    }
    // What remains is Windows-1252 into UTF-8, or UTF-8 into Windows-1252.
    scratch.clear();
    if (to == Encoding::Utf8) {
        scratch = Windows1252ToUtf8(cell);
        return scratch;
    }
    // An exact byte is tried first. Otherwise the cell is marked lost and gets the base letter, or
    // '?' when there is none or the bytes are no character.
    ForEachCharacter(cell, from, [&](const CellCharacter& c) {
        if (c.valid && AppendExactWindows1252(c.codePoint, scratch))
            return;
        lost = true;
        if (!c.valid || !AppendWindows1252(c.codePoint, scratch))
            scratch += '?';
    });
    return scratch;
}

void AppendOwnText(std::string& out, std::string_view utf8, Encoding to)
{
    if (to == Encoding::Utf8) {
        out += utf8;
        return;
    }
    // Unlike ConvertCell, a missing character here becomes an escape rather than a base letter.
    ForEachCharacter(utf8, RowEncoding::Utf8, [&](const CellCharacter& c) {
        if (!AppendExactWindows1252(c.codePoint, out))
            AppendEscape(out, c.codePoint);
    });
}

CsvQuoting::CsvQuoting(char delimiter)
{
    // With ';' as the delimiter, a;b is written as "a;b", and say "hi" as "say ""hi""".
    m_special['"'] = m_special['\r'] = m_special['\n'] = true;
    m_special[static_cast<unsigned char>(delimiter)] = true;
}

void CsvQuoting::Append(std::string& out, std::string_view cell) const
{
    const bool quote = std::any_of(cell.begin(), cell.end(),
                                   [this](char c) { return m_special[static_cast<unsigned char>(c)]; });
    if (!quote) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void ListWriter::Start(Encoding output, bool byteOrderMark, char delimiter, std::string_view lineEnd)
{
    m_output = output;
    m_delimiter = delimiter;
    m_quoting = CsvQuoting(delimiter);
    m_lineEnd = lineEnd;
    m_buffer.reserve(kFlushSize + (1 << 12));
    // The mark is written into the buffer before any row; for UTF-16 output Flush turns it into
    // U+FEFF in the chosen byte order.
    if (IsUtf16(output) || (byteOrderMark && output == Encoding::Utf8))
        m_buffer += kUtf8Bom;  // UTF-16 output makes its mark from this one
}

void ListWriter::WriteRow(std::span<const std::string_view> cells)
{
    // A row of one empty cell ("" in the input) would be a blank line, a row
    // without cells, when read again: quoted, it keeps its cell.
    if (cells.size() == 1 && cells[0].empty()) {
        m_buffer += "\"\"";
        EndRow();
        return;
    }
    for (std::string_view cell : cells)
        Cell(cell);
    EndRow();
}

void ListWriter::WriteBlankLine()
{
    EndRow();
}

void ListWriter::EndRow()
{
    // Resets the count so the next row's first cell gets no delimiter before it.
    m_cellsInRow = 0;
    m_buffer += m_lineEnd;
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void ListWriter::Finish()
{
    Flush();
    // The sink is flushed only after the last buffer load has been handed to it.
    if (!m_out.Flush())
        throw WriteError();
}

// The buffer holds whole rows, so UTF-8 sequences are never cut here.
void ListWriter::Flush()
{
    std::string_view bytes = m_buffer;
    if (IsUtf16(m_output)) {
        m_utf16.clear();
        const bool bigEndian = m_output == Encoding::Utf16BE;
        ForEachCharacter(m_buffer, RowEncoding::Utf8, [&](const CellCharacter& c) {
            if (c.codePoint < 0x10000) {
                AppendUtf16Unit(m_utf16, c.codePoint, bigEndian);
            } else {
                // For U+1F600: 0xF600 >> 10 gives 0x3D, so 0xD83D; 0xF600 & 0x3FF gives 0x200, so
                // 0xDE00.
                AppendUtf16Unit(m_utf16, 0xD800 + ((c.codePoint - 0x10000) >> 10), bigEndian);
                AppendUtf16Unit(m_utf16, 0xDC00 + ((c.codePoint - 0x10000) & 0x3FF), bigEndian);
            }
        });
        bytes = m_utf16;
    }
    const bool written = m_out.Write(bytes);
    // The buffer is emptied even when the write fails, before WriteError is thrown.
    m_buffer.clear();
    if (!written)
        throw WriteError();
}

}  // namespace kennfix::listengine::internal
