// The list engine on workbooks: it either stops with a ListError that
// carries a message, which kennfix-batch turns into exit status 2, or writes
// a CSV result: a header with the columns eTIN and Fehler, each line ended.
// Any other exception escapes and counts as a finding, as do a crash, a
// read out of bounds, a leak and an input that takes more than 10 s.
//
// Input: one byte of mode, then
//   mode even  the bytes of a zip, as a file holds them;
//   mode odd   the parts of a workbook, separated by the byte 0xFF: the
//              sheet's XML, then the shared strings', the styles' and the
//              workbook's (each missing one is a small valid part), packed
//              here into a zip of stored entries, so that the fuzzer works
//              on the XML rather than on the zip around it.

#include <zlib.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "listengine/list.h"

namespace {

void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A zip of stored entries: the least a reader of zips must read.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string zip, directory;
    for (const auto& [name, data] : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        Put32(zip, 0x04034b50);
        Put16(zip, 20), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0), Put16(zip, 0);
        Put32(zip, crc), Put32(zip, static_cast<std::uint32_t>(data.size())),
            Put32(zip, static_cast<std::uint32_t>(data.size()));
        Put16(zip, static_cast<unsigned>(name.size())), Put16(zip, 0);
        zip += name;
        zip += data;
        Put32(directory, 0x02014b50);
        Put16(directory, 20), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0), Put16(directory, 0),
            Put16(directory, 0);
        Put32(directory, crc), Put32(directory, static_cast<std::uint32_t>(data.size())),
            Put32(directory, static_cast<std::uint32_t>(data.size()));
        Put16(directory, static_cast<unsigned>(name.size())), Put16(directory, 0), Put16(directory, 0),
            Put16(directory, 0), Put16(directory, 0);
        Put32(directory, 0), Put32(directory, offset);
        directory += name;
    }
    const auto start = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0), Put16(zip, 0), Put16(zip, static_cast<unsigned>(entries.size())),
        Put16(zip, static_cast<unsigned>(entries.size()));
    Put32(zip, static_cast<std::uint32_t>(directory.size())), Put32(zip, start), Put16(zip, 0);
    return zip;
}

std::string WorkbookFromParts(std::string_view input)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find('\xFF', start);
        parts.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    parts.resize(4);
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    if (parts[1].empty())
        parts[1] = "<sst xmlns=\"" + main + "\"><si><t>Familienname</t></si><si><t>Vorname</t></si></sst>";
    if (parts[2].empty())
        parts[2] = "<styleSheet xmlns=\"" + main + "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    if (parts[3].empty())
        parts[3] = "<workbook xmlns=\"" + main +
                   "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                   "<sheets><sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string relations =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    return StoredZip({{"xl/workbook.xml", parts[3]},
                      {"xl/_rels/workbook.xml.rels", relations},
                      {"xl/worksheets/sheet1.xml", parts[0]},
                      {"xl/sharedStrings.xml", parts[1]},
                      {"xl/styles.xml", parts[2]}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string workbook = (data[0] & 1) ? WorkbookFromParts(input) : std::string(input);
    // A list of text is the list fuzzer's.
    if (!workbook.starts_with("PK"))
        return 0;
    kennfix::listengine::ListOptions options;
    options.currentYear = 2026;
    std::istringstream in(workbook);
    std::ostringstream out;
    try {
        kennfix::listengine::ProcessList(in, out, options);
    } catch (const kennfix::listengine::ListError& e) {
        FUZZ_CHECK(std::string_view(e.what()).size() > 0);
        return 0;
    }
    // A CSV list is refused when it has no header: a workbook that was read
    // gave one, with our columns after it, and every line ended. Rows the
    // sheet leaves out before its header come out as empty lines.
    const std::string result = out.str();
    FUZZ_CHECK(!result.empty() && result.ends_with('\n'));
    std::size_t start = 0;
    while (start < result.size() && result.find_first_not_of(";,\t\r", start) == result.find('\n', start))
        start = result.find('\n', start) + 1;
    FUZZ_CHECK(start < result.size());
    const std::string_view header(result.data() + start, result.find('\n', start) - start);
    FUZZ_CHECK(header.find("eTIN") != std::string_view::npos && header.find("Fehler") != std::string_view::npos);
    return 0;
}
