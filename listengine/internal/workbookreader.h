#pragma once

// Reading a workbook: the rows of one sheet of an Office Open XML workbook
// (.xlsx, .xlsm), handed to a RowSink as the list reader hands a CSV list's,
// so that every later step and every rule is the same. Cells come as text
// in UTF-8: shared, inline and rich-text strings as they stand, the cached
// value of a formula, a number as the workbook stores it, and a date (a
// number with a date format, in the workbook's 1900 or 1904 system) as
// TT.MM.JJJJ. What the text alone cannot tell comes as a CellNote: a formula
// without a stored value, a number without a date format, a date with a
// time, a serial before 1900 or Excel's 29.02.1900.
//
// A workbook is a zip of XML from anybody: the zip is read through minizip
// and the XML through expat, each entry as a stream, and what no workbook
// holds is refused with a message before it costs memory or time: more
// entries than a workbook has, an entry that unpacks to more than 1 GiB or
// more than 1000 times its packed size, names that climb out of the zip
// (../, /), a DOCTYPE or entity declaration, rows or columns beyond a
// spreadsheet's 1,048,576 × 16,384.

#include <string>
#include <string_view>

#include "listengine/internal/listreader.h"

namespace kennfix::listengine::internal {

// What the first bytes of an input say it is.
enum class InputKind {
    Text,      // a list of text: CSV
    Zip,       // a zip: a workbook, or not
    Compound,  // an OLE compound file: .xls, or a workbook with a password
};
inline InputKind RecogniseInput(std::string_view head)
{
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06"))
        return InputKind::Zip;
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return InputKind::Compound;
    return InputKind::Text;
}

// Whether this build reads workbooks (the Linux build; not yet Windows and the page).
bool ReadsWorkbooks();

// The rows of the sheet `sheet` (the first when empty) of the zip in
// `bytes` into `sink`. Throws ListError, and whatever the sink throws.
void ReadWorkbook(std::string_view bytes, const std::string& sheet, RowSink& sink);

// A workbook larger than this is refused before it is read into memory.
inline constexpr std::size_t kMaxWorkbookSize = std::size_t{512} << 20;

}  // namespace kennfix::listengine::internal
