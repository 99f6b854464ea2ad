/*
 * Reads an .xlsx workbook held in memory and hands one worksheet's rows to a RowSink as
 * semicolon-joined UTF-8 rows with per-cell notes. Zip runs minizip over in-memory callbacks: on
 * construction it checks the directory (entry count, paths), and later it streams each entry under
 * limits on size, packing ratio and encryption. ParseXml feeds an entry to expat with namespaces
 * split off and routes its events to an XmlHandler, refusing DOCTYPE and entity declarations.
 * ReadWorkbook reads, in order, the sheet list and date system, the relations, then shared strings
 * and styles, and only then the sheet, whose handler looks up strings and styles as each cell
 * ends. Refusals and damage leave as ListError through Refuse and Damaged.
 */
#include "listengine/internal/workbookreader.h"

#include <expat.h>
#include <unzip.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "listengine/errors.h"
#include "listengine/messagetext.h"

namespace kennfix::listengine::internal {
namespace {

// CheckEntries refuses a directory with more entries than this, and Stream refuses any entry that
// claims to unpack to more than 1 GiB (1 << 30 bytes).
constexpr std::uint64_t kMaxEntries = 10'000;
constexpr std::uint64_t kMaxEntrySize = std::uint64_t{1} << 30;
// Packed to less than a thousandth is no spreadsheet's XML; below 1 MiB it does not matter.
constexpr std::uint64_t kMaxRatio = 1000;
// The ratio check applies only above 1 MiB. For example, 50 MiB claimed from 40 KiB: 52,428,800 /
// 1000 = 52,428, which exceeds 40,960, so the entry is refused; the same ratio at 512 KiB passes.
constexpr std::uint64_t kRatioFloor = std::uint64_t{1} << 20;
// SheetPart treats a row number above kMaxRows or a column index at or above kMaxColumns as
// damage; ParseReference also stops accumulating once past them.
constexpr std::uint32_t kMaxRows = 1'048'576;
constexpr std::uint32_t kMaxColumns = 16'384;

// Advice appended to the messages for refusals that saving the workbook anew can get around.
const std::string kSaveAs = " Bitte in der Tabellenkalkulation als .xlsx-Arbeitsmappe ohne Kennwort oder als CSV speichern.";

// Every refusal is a ListError with 0 as its first argument; control never returns.
[[noreturn]] void Refuse(const std::string& message)
{
    throw ListError(0, message);
}

// Puts `what` in parentheses inside the message for a damaged workbook, followed by kSaveAs.
[[noreturn]] void Damaged(const std::string& what)
{
    Refuse("Die Arbeitsmappe ist beschädigt (" + what + ")." + kSaveAs);
}

// The zip in memory, as minizip reads files.
struct MemoryFile {
    // Only a view: the caller's bytes must outlive the Zip that reads them.
    std::string_view bytes;
    // Read position, kept within bytes.size() by ReadMemory and SeekMemory.
    std::uint64_t pos = 0;
};

// Ignores the file name and mode, rewinds, and returns the MemoryFile itself as the stream handle
// that the other callbacks cast back.
voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int)
{
    static_cast<MemoryFile*>(opaque)->pos = 0;
    return opaque;
}

// Copies no more than what is left after pos, so a request past the end is a short read. For
// example, 100 bytes asked at pos 950 of 1000 yields 50.
uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<MemoryFile*>(stream);
    const std::uint64_t left = file->bytes.size() - file->pos;
    const uLong n = static_cast<uLong>(std::min<std::uint64_t>(size, left));
    std::memcpy(buffer, file->bytes.data() + file->pos, n);
    file->pos += n;
    return n;
}

// Unzipping never writes; reporting 0 bytes written makes any write attempt fail.
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->pos;
}

// ZLIB_FILEFUNC_SEEK_SET keeps base 0. The bound compares offset with the room left after base, so
// the unsigned sum cannot wrap: from the end, offset 0 lands on size and any larger offset fails.
long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->bytes.size();
    if (offset > file->bytes.size() - base)
        return -1;
    file->pos = base + offset;
    return 0;
}

int ZCALLBACK CloseMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK NoError(voidpf, voidpf)
{
    return 0;
}

// The local name of an element or attribute that expat gives as "namespace|name".
std::string_view LocalName(const XML_Char* name)
{
    const std::string_view full(name);
    // Only the text after the last bar counts; a name with no namespace is returned whole.
    const std::size_t bar = full.rfind('|');
    return bar == std::string_view::npos ? full : full.substr(bar + 1);
}

// Expat passes attributes as a null-terminated array of name/value pairs. Matching on the local
// name lets a namespaced attribute such as r:id match "id". The first match wins; the result is
// nullptr when there is none.
const XML_Char* Attribute(const XML_Char** attributes, std::string_view local)
{
    for (; attributes[0] != nullptr; attributes += 2) {
        if (LocalName(attributes[0]) == local)
            return attributes[1];
    }
    return nullptr;
}

// What an XML part is read for: its elements and text, as a stream.
class XmlHandler {
public:
    // `element` is already the local name, without its namespace.
    virtual void Start(std::string_view element, const XML_Char** attributes) = 0;
    virtual void End(std::string_view element) = 0;
    virtual void Text(std::string_view) {}

protected:
    // Protected and non-virtual: handlers are never deleted through this base.
    ~XmlHandler() = default;
};

// What expat's callbacks share: an exception from a handler stops the
// parser and is thrown once expat has returned.
struct ParseContext {
    XML_Parser parser;
    XmlHandler* handler;
    // Set by the DOCTYPE and entity declaration handlers, which also stop the parser.
    bool declaration = false;
    std::exception_ptr error = nullptr;

    // Once an exception is held, later callbacks do nothing, so only the first one is kept.
    // Stopping makes the running XML_Parse return an error, which ParseXml sees as `failed`.
    template <class F>
    void Guard(F f)
    {
        if (error)
            return;
        try {
            f();
        } catch (...) {
            error = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

class Zip {
public:
    // Errors while opening or checking leave as exceptions, so a Zip that exists has a checked
    // directory.
    explicit Zip(std::string_view bytes)
    {
        m_file.bytes = bytes;
        zlib_filefunc64_def functions{};
        functions.zopen64_file = OpenMemory;
        functions.zread_file = ReadMemory;
        functions.zwrite_file = WriteNothing;
        functions.ztell64_file = TellMemory;
        functions.zseek64_file = SeekMemory;
        functions.zclose_file = CloseMemory;
        functions.zerror_file = NoError;
        functions.opaque = &m_file;
        // The name is never used by OpenMemory. `opaque` points into this object, which is why
        // copying is deleted.
        m_zip = unzOpen2_64("", &functions);
        if (m_zip == nullptr)
            Damaged("das ZIP-Verzeichnis fehlt oder ist unlesbar");
        try {
            CheckEntries();
        } catch (...) {
            unzClose(m_zip);  // no destructor runs for a constructor that throws
            throw;
        }
    }
    ~Zip() { unzClose(m_zip); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // Compares case-folded names, so "XL/Workbook.xml" counts as present; Stream also locates
    // entries case-insensitively (flag 2).
    bool Has(const std::string& name) const { return m_names.contains(Folded(name)); }

    // The entry's bytes, for small parts (the mimetype).
    std::string ReadAll(const std::string& name)
    {
        // Holds the whole entry in memory; Stream's size limits still apply.
        std::string bytes;
        Stream(name, [&](std::string_view piece) { bytes += piece; });
        return bytes;
    }

    // Parses the entry as XML, refusing a DOCTYPE and entity declarations.
    void ParseXml(const std::string& name, XmlHandler& handler)
    {
        // The namespace separator '|' is what LocalName splits on.
        XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
        if (parser == nullptr)
            throw std::bad_alloc();
        // The context lives in this stack frame, and the callbacks reach it only through user data
        // during this call.
        ParseContext context{parser, &handler};
        XML_SetUserData(parser, &context);
        XML_SetElementHandler(
            parser,
            [](void* data, const XML_Char* element, const XML_Char** attributes) {
                auto& c = *static_cast<ParseContext*>(data);
                c.Guard([&] { c.handler->Start(LocalName(element), attributes); });
            },
            [](void* data, const XML_Char* element) {
                auto& c = *static_cast<ParseContext*>(data);
                c.Guard([&] { c.handler->End(LocalName(element)); });
            });
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
            auto& c = *static_cast<ParseContext*>(data);
            c.Guard([&] { c.handler->Text({text, static_cast<std::size_t>(length)}); });
        });
        // No workbook needs a DOCTYPE: one is how entities come in (XXE,
        // "billion laughs"), so none is read at all.
        XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto& c = *static_cast<ParseContext*>(data);
            c.declaration = true;
            XML_StopParser(c.parser, XML_FALSE);
        });
        XML_SetEntityDeclHandler(parser, [](void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                            const XML_Char*, const XML_Char*, const XML_Char*) {
            auto& c = *static_cast<ParseContext*>(data);
            c.declaration = true;
            XML_StopParser(c.parser, XML_FALSE);
        });
        // After the parser rejects one piece, the remaining pieces are skipped rather than fed to
        // it.
        bool failed = false;
        try {
            Stream(name, [&](std::string_view piece) {
                if (failed)
                    return;
                if (XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), XML_FALSE) != XML_STATUS_OK)
                    failed = true;
            });
            // The empty final call marks the end of the document, so expat reports elements left
            // unclosed.
            if (!failed && XML_Parse(parser, "", 0, XML_TRUE) != XML_STATUS_OK)
                failed = true;
        } catch (...) {
            // A refusal or damage thrown by Stream, or a handler's exception, still frees the
            // parser.
            XML_ParserFree(parser);
            throw;
        }
        // The reason is read before XML_ParserFree, while the parser still exists.
        const XML_LChar* reason = XML_ErrorString(XML_GetErrorCode(parser));
        const std::string xmlError = reason != nullptr ? reason : "";
        XML_ParserFree(parser);
        // Order matters: a stopped parser also leaves `failed` true, so the handler's exception
        // and then the declaration refusal are reported before any XML error.
        if (context.error)
            std::rethrow_exception(context.error);
        if (context.declaration)
            Refuse("Die Arbeitsmappe enthält in " + QuotedForMessage(name) +
                   " eine DOCTYPE- oder Entity-Deklaration, die keine Arbeitsmappe braucht; sie wird nicht gelesen.");
        if (failed)
            Damaged(QuotedForMessage(name) + " ist kein gültiges XML: " + xmlError);
    }

private:
    // ASCII only: bytes outside A–Z, including UTF-8 sequences, stay as they are.
    static std::string Folded(std::string name)
    {
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return name;
    }

    // Walks the central directory once, at open: enforces the entry limit, rejects names that lead
    // outside the archive, and collects the folded names that Has looks up.
    void CheckEntries()
    {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK)
            Damaged("das ZIP-Verzeichnis ist unlesbar");
        if (global.number_entry > kMaxEntries)
            Refuse("Die ZIP-Datei hat mehr als " + GroupedNumber(kMaxEntries) +
                   " Einträge; so viele hat keine Arbeitsmappe.");
        for (int status = unzGoToFirstFile(m_zip); status != UNZ_END_OF_LIST_OF_FILE; status = unzGoToNextFile(m_zip)) {
            if (status != UNZ_OK)
                Damaged("das ZIP-Verzeichnis ist unlesbar");
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                Damaged("das ZIP-Verzeichnis ist unlesbar");
            // The name's length is capped at the buffer size minus one.
            const std::string_view text(name, std::min<std::size_t>(info.size_filename, sizeof name - 1));
            // Refused: a leading slash or backslash, ".." on its own, at the start, between
            // separators or after a final slash, and any colon. So "/x", "..\\a", "a/../b" and
            // "C:x" are refused, while "a..b/c" passes.
            if (text.starts_with('/') || text.starts_with('\\') || text == ".." || text.starts_with("../") ||
                text.starts_with("..\\") || text.find("/../") != std::string_view::npos ||
                text.find("\\..\\") != std::string_view::npos || text.ends_with("/..") ||
                text.find(':') != std::string_view::npos)
                Refuse("Die ZIP-Datei enthält einen Pfad, der aus ihr hinausführt (" + QuotedForMessage(text) +
                       "); so einen hat keine Arbeitsmappe.");
            // Names are stored folded, so Has ignores case.
            m_names.insert(Folded(std::string(text)));
        }
    }

    // Unpacks the entry piece by piece into `take`.
    void Stream(const std::string& name, const std::function<void(std::string_view)>& take)
    {
        if (unzLocateFile(m_zip, name.c_str(), 2) != UNZ_OK)
            Damaged(QuotedForMessage(name) + " fehlt");
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            Damaged(QuotedForMessage(name) + " ist unlesbar");
        // Bit 0 of the general-purpose flag marks an encrypted entry.
        if (info.flag & 1)
            Refuse("Die Arbeitsmappe ist mit einem Kennwort verschlüsselt." + kSaveAs);
        // These checks trust the sizes the directory claims; the read loop below holds the data to
        // the claimed uncompressed size.
        if (info.uncompressed_size > kMaxEntrySize ||
            (info.uncompressed_size > kRatioFloor && info.uncompressed_size / kMaxRatio > info.compressed_size))
            Refuse("Die Arbeitsmappe ist keine, sondern eine ZIP-Bombe: " + QuotedForMessage(name) + " würde " +
                   GroupedNumber(info.uncompressed_size) + " Bytes groß (aus " + GroupedNumber(info.compressed_size) +
                   "). Sie wird nicht gelesen.");
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            Damaged(QuotedForMessage(name) + " lässt sich nicht entpacken");
        // Pieces are at most 64 KiB, and each view passed to `take` is valid only during that
        // call.
        std::string buffer(1 << 16, '\0');
        std::uint64_t total = 0;
        for (;;) {
            const int got = unzReadCurrentFile(m_zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            // Each error path closes the open entry before throwing, so the handle is left with no
            // entry open.
            if (got < 0) {
                unzCloseCurrentFile(m_zip);
                Damaged(QuotedForMessage(name) + " lässt sich nicht entpacken");
            }
            if (got == 0)
                break;
            total += static_cast<std::uint64_t>(got);
            // More data than claimed means the directory's size was false; stopping here keeps the
            // size limit in force.
            if (total > info.uncompressed_size) {
                unzCloseCurrentFile(m_zip);
                Damaged(QuotedForMessage(name) + " ist größer als angegeben");
            }
            try {
                take({buffer.data(), static_cast<std::size_t>(got)});
            } catch (...) {
                unzCloseCurrentFile(m_zip);
                throw;
            }
        }
        // Closing after a full read is where minizip compares the CRC.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            Damaged(QuotedForMessage(name) + ": die Prüfsumme stimmt nicht");
    }

    // Must keep its address for the Zip's lifetime, because minizip's callbacks hold a pointer to
    // it.
    MemoryFile m_file;
    unzFile m_zip = nullptr;
    std::set<std::string> m_names;
};

// xl/workbook.xml: the sheets, in order, and the date system.
struct SheetEntry {
    std::string name;
    // The sheet's relationship id, looked up among RelationsPart's targets.
    std::string relation;
};

class WorkbookPart final : public XmlHandler {
public:
    void Start(std::string_view element, const XML_Char** attributes) override
    {
        if (element == "workbookPr") {
            const XML_Char* date1904 = Attribute(attributes, "date1904");
            // Only "1" or "true" selects the 1904 system; a missing or other value means the 1900
            // system.
            m_date1904 = date1904 != nullptr && (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
        } else if (element == "sheet") {
            const XML_Char* name = Attribute(attributes, "name");
            const XML_Char* id = Attribute(attributes, "id");
            // A sheet lacking a name or id is skipped; order is kept, so the front entry is the
            // first sheet.
            if (name != nullptr && id != nullptr)
                m_sheets.push_back({name, id});
        }
    }
    void End(std::string_view) override {}

    bool m_date1904 = false;
    std::vector<SheetEntry> m_sheets;
};

// xl/_rels/workbook.xml.rels: where each sheet is.
class RelationsPart final : public XmlHandler {
public:
    void Start(std::string_view element, const XML_Char** attributes) override
    {
        if (element != "Relationship")
            return;
        const XML_Char* id = Attribute(attributes, "Id");
        const XML_Char* target = Attribute(attributes, "Target");
        if (id != nullptr && target != nullptr)
            m_targets[id] = target;
    }
    void End(std::string_view) override {}

    std::map<std::string, std::string> m_targets;
};

// xl/sharedStrings.xml: the text of each string, rich-text runs joined,
// phonetic runs left out.
class SharedStringsPart final : public XmlHandler {
public:
    void Start(std::string_view element, const XML_Char**) override
    {
        // Each si starts a new string, so string indexes follow the order of the si elements.
        if (element == "si")
            m_strings.emplace_back();
        else if (element == "rPh")
            ++m_phonetic;
        else if (element == "t" && m_phonetic == 0 && !m_strings.empty())
            m_inText = true;
    }
    void End(std::string_view element) override
    {
        if (element == "rPh")
            --m_phonetic;
        else if (element == "t")
            m_inText = false;
    }
    void Text(std::string_view text) override
    {
        // Expat may split one text into several pieces, so they are appended.
        if (m_inText)
            m_strings.back() += text;
    }

    std::vector<std::string> m_strings;

private:
    int m_phonetic = 0;
    bool m_inText = false;
};

// Whether a number format shows a date: it holds a day or a year, or a
// month without hours and seconds, outside quotes, brackets and escapes.
bool IsDateFormatCode(std::string_view code)
{
    bool day = false, month = false, year = false, time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t end = code.find('"', i + 1);
            // An unclosed quote or bracket skips to the end of the code.
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after a backslash, underscore or asterisk is a literal, padding or
            // fill character, so it is skipped unread.
            ++i;
        } else if (c == ';') {
            break;  // the first section, for positive numbers, is the one that counts
        } else {
            const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            day = day || lower == 'd' || lower == 't';  // T: Tag in German codes
            year = year || lower == 'y' || lower == 'j';  // J: Jahr
            month = month || lower == 'm';
            time = time || lower == 'h' || lower == 's';
        }
    }
    return day || year || (month && !time);
}

// The built-in formats that show a date (with or without a time).
bool IsBuiltInDateFormat(unsigned id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// xl/styles.xml: which cell formats show dates.
class StylesPart final : public XmlHandler {
public:
    void Start(std::string_view element, const XML_Char** attributes) override
    {
        if (element == "numFmt") {
            // Each custom code is classified once, as it is read, keyed by its numFmtId.
            const XML_Char* id = Attribute(attributes, "numFmtId");
            const XML_Char* code = Attribute(attributes, "formatCode");
            if (id != nullptr && code != nullptr)
                m_custom[static_cast<unsigned>(std::strtoul(id, nullptr, 10))] = IsDateFormatCode(code);
        } else if (element == "cellXfs") {
            // Only xf elements inside cellXfs are cell formats; their position in m_formats is the
            // style index a cell's s attribute names.
            m_inCellFormats = true;
        } else if (element == "xf" && m_inCellFormats) {
            const XML_Char* id = Attribute(attributes, "numFmtId");
            // An xf without numFmtId counts as format 0.
            m_formats.push_back(id == nullptr ? 0 : static_cast<unsigned>(std::strtoul(id, nullptr, 10)));
        }
    }
    void End(std::string_view element) override
    {
        if (element == "cellXfs")
            m_inCellFormats = false;
    }

    bool IsDate(std::size_t style) const
    {
        // An unknown style index, including style 0 when the workbook has no styles part, is no
        // date.
        if (style >= m_formats.size())
            return false;
        const unsigned id = m_formats[style];
        const auto custom = m_custom.find(id);
        // A custom format defined for an id takes precedence over the built-in list.
        return custom != m_custom.end() ? custom->second : IsBuiltInDateFormat(id);
    }

private:
    bool m_inCellFormats = false;
    std::vector<unsigned> m_formats;
    std::map<unsigned, bool> m_custom;
};

// "B12" -> column 1 (from 0) and row 12; nullopt for what is no reference.
struct CellReference {
    std::uint32_t column;
    std::uint32_t row;
};

std::optional<CellReference> ParseReference(std::string_view text)
{
    std::uint64_t column = 0;
    std::size_t i = 0;
    // Letters count base 26 with A as 1, so "AA" is 1 × 26 + 1 = 27, which becomes column 26.
    // Lowercase letters are not taken. The loops stop once past the limits, so the values stay
    // small; callers still check the column.
    for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && column <= kMaxColumns; ++i)
        column = column * 26 + static_cast<std::uint64_t>(text[i] - 'A' + 1);
    std::uint64_t row = 0;
    // `digits` marks where the letters end; i still equal to it means no digit followed.
    const std::size_t digits = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && row <= kMaxRows; ++i)
        row = row * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (column == 0 || i == digits || i != text.size())
        return std::nullopt;
    return CellReference{static_cast<std::uint32_t>(column - 1), static_cast<std::uint32_t>(row)};
}

// A day of a date system as TT.MM.JJJJ.
std::string DateText(std::chrono::sys_days day)
{
    // For example, 5 March 2021 becomes "05.03.2021".
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

struct Cell {
    std::string text;
    std::optional<CellNoteKind> note;
};

// A number with a date format as the workbook's date system counts it:
// from 01.01.1904, or from 31.12.1899 with Excel's 29.02.1900 counted. The
// number as stored (`stored`) shows one that is no date.
Cell DateCell(double serial, std::string_view stored, bool date1904)
{
    using namespace std::chrono;
    // Worked numbers in the 1900 system: 1 is 01.01.1900, 59 is 28.02.1900, 60 yields the text
    // 29.02.1900 with NonexistentDate, 61 is 01.03.1900 after the one-day shift, and 0 falls
    // before 1900. In the 1904 system, 0 is 01.01.1904.
    const double whole = std::floor(serial);
    // Beyond ±10,000 years no calendar is asked for.
    if (!std::isfinite(serial) || std::fabs(whole) > 3'000'000)
        return {std::string(stored), CellNoteKind::DateBefore1900};
    // The bound above keeps the whole days within int.
    const auto days = static_cast<int>(whole);
    if (!date1904 && days == 60)
        return {"29.02.1900", CellNoteKind::NonexistentDate};
    const sys_days day = date1904 ? sys_days(year(1904) / January / 1) + std::chrono::days(days)
                                  : sys_days(year(1899) / December / 31) + std::chrono::days(days < 60 ? days : days - 1);
    // Dates before 1900 keep the stored number as text, noted.
    if (day < sys_days(year(1900) / January / 1))
        return {std::string(stored), CellNoteKind::DateBefore1900};
    Cell cell{DateText(day), std::nullopt};
    const double fraction = serial - whole;
    // A fractional part adds the time rounded to minutes. For example, 0.75 × 1440 = 1080 minutes,
    // which gives " 18:00".
    if (fraction != 0) {
        const long minutes = std::lround(fraction * 24 * 60);
        char time[16];
        std::snprintf(time, sizeof time, " %02ld:%02ld", minutes / 60 % 24, minutes % 60);
        cell.text += time;
        cell.note = CellNoteKind::DateWithTime;
    }
    return cell;
}

// A worksheet's rows, one at a time into the sink, blank rows for the rows
// the sheet leaves out, so that a row's number is its number in the sheet.
class SheetPart final : public XmlHandler {
public:
    // strings and styles are held by reference and must outlive the parse.
    SheetPart(RowSink& sink, const std::vector<std::string>& strings, const StylesPart& styles, bool date1904)
        : m_sink(sink), m_strings(strings), m_styles(styles), m_date1904(date1904)
    {
    }

    void Start(std::string_view element, const XML_Char** attributes) override
    {
        if (element == "row") {
            const XML_Char* r = Attribute(attributes, "r");
            // A row without r takes the next number.
            const std::uint64_t number = r != nullptr ? std::strtoull(r, nullptr, 10) : m_rowNumber + 1;
            // Numbers must rise strictly; r="0", or an r that strtoull cannot read (which yields
            // 0), is refused as out of order.
            if (number <= m_rowNumber || number > kMaxRows)
                Damaged("Zeile " + std::to_string(number) + " steht nicht in der Reihenfolge oder nach Zeile " +
                        GroupedNumber(kMaxRows));
            // Rows the sheet leaves out are sent as blank rows: after row 3, a row r="6" first
            // sends rows 4 and 5 empty.
            while (m_rowNumber + 1 < number)
                SendRow(++m_rowNumber, {});
            m_rowNumber = static_cast<std::uint32_t>(number);
            m_cells.clear();
            m_column = 0;
        } else if (element == "c") {
            const XML_Char* r = Attribute(attributes, "r");
            // A cell without r takes the column after the previous cell.
            std::uint32_t column = m_column;
            if (r != nullptr) {
                const std::optional<CellReference> reference = ParseReference(r);
                if (!reference)
                    Damaged("ungültiger Zellbezug " + QuotedForMessage(r));
                column = reference->column;
            }
            if (column >= kMaxColumns)
                Damaged("eine Zelle nach Spalte " + GroupedNumber(kMaxColumns));
            // Every column must lie beyond the cells seen so far in the row; a repeated or
            // backward reference is damage.
            if (column < m_cells.size())
                Damaged("Zelle " + QuotedForMessage(r != nullptr ? r : "") + " doppelt oder nicht in der Reihenfolge");
            // Columns skipped inside the row become empty Cells.
            m_cells.resize(column + 1);
            m_column = column + 1;
            const XML_Char* type = Attribute(attributes, "t");
            const XML_Char* style = Attribute(attributes, "s");
            // No t means a number ("n"); no s means style 0.
            m_type = type != nullptr ? type : "n";
            m_style = style != nullptr ? std::strtoul(style, nullptr, 10) : 0;
            m_value.clear();
            m_hasValue = m_hasFormula = false;
        } else if (element == "v") {
            m_inValue = true;
            // v and the t elements of an inline string both collect into m_value; t under rPh is
            // left out.
            m_hasValue = true;
        } else if (element == "f") {
            m_hasFormula = true;
        } else if (element == "is") {
            // An inline string counts as a value, so a cell with both is and f is not taken for a
            // formula without value.
            m_hasValue = true;
        } else if (element == "rPh") {
            ++m_phonetic;
        } else if (element == "t" && m_phonetic == 0) {
            m_inValue = true;
        }
    }

    void End(std::string_view element) override
    {
        if (element == "v" || element == "t") {
            m_inValue = false;
        } else if (element == "rPh") {
            --m_phonetic;
        } else if (element == "c") {
            // A cell's value is computed at its end tag, once v, is and f have all been seen.
            m_cells.back() = CellValue();
        } else if (element == "row") {
            SendRow(m_rowNumber, m_cells);
        } else if (element == "sheetData") {
            // If no row sent so far had a cell with text, the sheet is refused as empty; cells
            // with only a note do not count.
            if (!m_text)
                Refuse("Das Blatt der Arbeitsmappe ist leer.");
        }
    }

    void Text(std::string_view text) override
    {
        if (m_inValue)
            m_value += text;
    }

private:
    Cell CellValue() const
    {
        // A formula with no cached value, or with an empty one for any type but "str", gives empty
        // text and FormulaWithoutValue; for example, <c><f>A1</f></c>.
        if (m_hasFormula && (!m_hasValue || (m_value.empty() && m_type != "str")))
            return {{}, CellNoteKind::FormulaWithoutValue};
        if (m_type == "s") {
            // An index that cannot be parsed reads as 0.
            const unsigned long index = std::strtoul(m_value.c_str(), nullptr, 10);
            if (index >= m_strings.size())
                Damaged("Verweis auf einen Text, den es nicht gibt");
            return {m_strings[index], std::nullopt};
        }
        if (m_type == "b")
            return {m_value == "1" ? "WAHR" : "FALSCH", std::nullopt};
        if (m_type == "n" && !m_value.empty()) {
            char* end = nullptr;
            const double number = std::strtod(m_value.c_str(), &end);
            // The whole value must parse as a number: "12abc" is damage. An empty "n" value with
            // no formula skips this branch and stays empty.
            if (end != m_value.c_str() + m_value.size())
                Damaged("ungültige Zahl " + QuotedForMessage(m_value));
            if (m_styles.IsDate(m_style))
                return DateCell(number, m_value, m_date1904);
            // Without a date format the number stays as stored, such as "12345", noted for the
            // caller.
            return {m_value, CellNoteKind::NumberWithoutDateFormat};
        }
        return {m_value, std::nullopt};  // str, inlineStr, e, d: as stored
    }

    void SendRow(std::uint32_t number, const std::vector<Cell>& cells)
    {
        m_bytes.clear();
        m_ends.clear();
        m_notes.clear();
        // A row ends with its last cell that holds anything.
        std::size_t count = cells.size();
        while (count > 0 && cells[count - 1].text.empty() && !cells[count - 1].note)
            --count;
        for (std::size_t i = 0; i < count; ++i) {
            // Cells are joined by ';', and m_ends records where each cell ends. For example, "a",
            // "" and "bc" give the bytes "a;;bc" and ends 1, 2, 5.
            if (i > 0)
                m_bytes += ';';
            m_bytes += cells[i].text;
            m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
            // The note carries the cell's index within the row.
            if (cells[i].note)
                m_notes.push_back({static_cast<std::uint32_t>(i), *cells[i].note});
            m_text = m_text || !cells[i].text.empty();
        }
        // OnStart runs once, before the first row, with that row's bytes (a blank row if the sheet
        // begins with a gap).
        if (!m_started) {
            m_started = true;
            m_sink.OnStart(InputForm::Plain, ';', m_bytes);
        }
        InputRow row;
        row.bytes = m_bytes;
        row.ends = m_ends;
        // A sheet row is one line, so line and lastLine are both its number in the sheet.
        row.line = row.lastLine = number;
        // RowWriter::Start maps '\r' to CRLF line ends when this row is the first.
        row.terminator = '\r';
        // Expat hands text over as UTF-8, so the row is classified against UTF-8.
        row.encoding = ClassifyRow(row, Encoding::Utf8);
        // The row's views point into this object's buffers and hold only during OnRow.
        row.notes = m_notes;
        m_sink.OnRow(row);
    }

    RowSink& m_sink;
    const std::vector<std::string>& m_strings;
    const StylesPart& m_styles;
    bool m_date1904;

    std::uint32_t m_rowNumber = 0;
    std::uint32_t m_column = 0;
    std::vector<Cell> m_cells;
    std::string m_type;
    unsigned long m_style = 0;
    std::string m_value;
    bool m_inValue = false;
    bool m_hasValue = false;
    bool m_hasFormula = false;
    int m_phonetic = 0;
    bool m_started = false;
    bool m_text = false;

    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
    std::vector<CellNote> m_notes;
};

// A relation's target inside the zip: relative to xl/ unless it starts at the root.
std::string PartName(const std::string& target)
{
    // For example, "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
    // "/xl/worksheets/sheet2.xml" loses only its leading slash.
    if (target.starts_with('/'))
        return target.substr(1);
    return "xl/" + target;
}

}  // namespace

bool ReadsWorkbooks()
{
    // Workbook reading is available in this code.
    return true;
}

void ReadWorkbook(std::string_view bytes, const std::string& sheet, RowSink& sink)
{
    Zip zip(bytes);
    // A mimetype entry naming OpenDocument marks an .ods file, which is refused rather than read
    // as .xlsx.
    if (zip.Has("mimetype") && zip.ReadAll("mimetype").starts_with("application/vnd.oasis.opendocument"))
        Refuse("OpenDocument-Tabellen (.ods) liest kennfix-batch noch nicht." + kSaveAs);
    if (!zip.Has("xl/workbook.xml"))
        Refuse("Die ZIP-Datei ist keine Arbeitsmappe (.xlsx): ihr fehlt „xl/workbook.xml“.");

    WorkbookPart workbook;
    zip.ParseXml("xl/workbook.xml", workbook);
    if (workbook.m_sheets.empty())
        Refuse("Die Arbeitsmappe hat kein Blatt.");
    // With no sheet name given, the first sheet listed in workbook.xml is read.
    const SheetEntry* chosen = &workbook.m_sheets.front();
    if (!sheet.empty()) {
        chosen = nullptr;
        std::string names;
        // Names must match exactly, case included; if two sheets share the name, the later one is
        // chosen. All names are gathered for the refusal message.
        for (const SheetEntry& entry : workbook.m_sheets) {
            if (entry.name == sheet)
                chosen = &entry;
            names += (names.empty() ? "" : ", ") + QuotedForMessage(entry.name);
        }
        if (chosen == nullptr)
            Refuse("Die Arbeitsmappe hat kein Blatt " + QuotedForMessage(sheet) + "; ihre Blätter: " + names + ".");
    }
    RelationsPart relations;
    zip.ParseXml("xl/_rels/workbook.xml.rels", relations);
    const auto target = relations.m_targets.find(chosen->relation);
    if (target == relations.m_targets.end())
        Damaged("das Blatt " + QuotedForMessage(chosen->name) + " fehlt");
    // The relation's target is mapped to the part's name inside the zip before its presence is
    // checked.
    const std::string sheetPart = PartName(target->second);
    if (!zip.Has(sheetPart))
        Damaged("das Blatt " + QuotedForMessage(chosen->name) + " fehlt");
    // A target under chartsheets/ holds a chart, not cells.
    if (sheetPart.find("chartsheets/") != std::string::npos)
        Refuse("Das Blatt " + QuotedForMessage(chosen->name) + " ist ein Diagramm, keine Tabelle.");

    // Both parts are optional: without shared strings every "s" cell is damage, and without styles
    // no number is a date.
    SharedStringsPart strings;
    if (zip.Has("xl/sharedStrings.xml"))
        zip.ParseXml("xl/sharedStrings.xml", strings);
    StylesPart styles;
    if (zip.Has("xl/styles.xml"))
        zip.ParseXml("xl/styles.xml", styles);
    // Strings and styles are parsed before the sheet, because SheetPart reads them cell by cell;
    // the sink receives rows while the sheet is still being parsed.
    SheetPart rows(sink, strings.m_strings, styles, workbook.m_date1904);
    zip.ParseXml(sheetPart, rows);
}

}  // namespace kennfix::listengine::internal
