/*
 * Checks the writer's parts one at a time: ConvertCell against a table of cell bytes, row
 * encodings and output encodings; AppendOwnText's escapes for Windows-1252; CsvQuoting with two
 * delimiters; and a whole ListWriter run, Start then WriteRow then Finish, into a string stream,
 * byte for byte in both UTF-16 byte orders.
 */
#include "listengine/internal/listwriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kennfix::listengine::internal {
namespace {

// One conversion: the cell's bytes, the encoding its row was read in, the output encoding, the
// expected text, and whether ConvertCell must report a loss.
struct ConvertCase {
    std::string_view cell;
    RowEncoding from;
    Encoding output;
    std::string_view text;
    bool lost;
};

// Where Windows-1252 lacks a letter, the letter becomes its base letter or '?'. For example, Łódź
// keeps ó as 0xF3 but turns Ł and ź into L and z, and sets lost.
constexpr ConvertCase kConvertCases[] = {
    {"Müller", RowEncoding::Utf8, Encoding::Utf8, "Müller", false},
    {"M\xFCller", RowEncoding::Windows1252, Encoding::Utf8, "Müller", false},
    {"M\xFCller \x80", RowEncoding::Windows1252, Encoding::Utf16LE, "Müller €", false},  // UTF-16 is made from UTF-8
    {"Müller €", RowEncoding::Utf8, Encoding::Windows1252, "M\xFCller \x80", false},
    {"M\xFCller", RowEncoding::Windows1252, Encoding::Windows1252, "M\xFCller", false},
    {"Łódź", RowEncoding::Utf8, Encoding::Windows1252, "L\xF3" "dz", true},  // base letters
    {"北京", RowEncoding::Utf8, Encoding::Windows1252, "??", true},           // never an empty cell
    {"a\u0308", RowEncoding::Utf8, Encoding::Windows1252, "a?", true},
    {"M\xFCller", RowEncoding::Utf8, Encoding::Utf8, "M\xFCller", false},     // bytes no UTF-8 stay as they are
    {"M\xFCller", RowEncoding::Utf8, Encoding::Windows1252, "M?ller", true},
    {"M\xFCller", RowEncoding::Utf8, Encoding::Utf16BE, "M\uFFFDller", true},
    {"plain", RowEncoding::Ascii, Encoding::Windows1252, "plain", false},
};

TEST(ConvertCell, Table)
{
    for (const ConvertCase& c : kConvertCases) {
        std::string scratch;
        // lost starts false in each case, so a case that expects false shows that ConvertCell left
        // it unset.
        bool lost = false;
        EXPECT_EQ(ConvertCell(c.cell, c.from, c.output, scratch, lost), c.text) << c.cell;
        EXPECT_EQ(lost, c.lost) << c.cell;
    }
}

TEST(AppendOwnText, EscapesWhatWindows1252Lacks)
{
    std::string out;
    AppendOwnText(out, "„Ω“ enthält 😀", Encoding::Windows1252);
    EXPECT_EQ(out, "\x84\\u03A9\x93 enth\xE4lt \\U0001F600");
}

TEST(CsvQuoting, QuotesOnlyWhatMustBe)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"}, {"", ""}, {" blanks ", " blanks "}, {"a;b", "\"a;b\""},
        {"24\"", "\"24\"\"\""}, {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {"a,b", "a,b"},
    };
    const CsvQuoting quoting(';');
    for (const auto& [cell, csv] : cases) {
        std::string out;
        quoting.Append(out, cell);
        EXPECT_EQ(out, csv) << cell;
    }
    // Another delimiter quotes its own, and no longer the semicolon.
    std::string out;
    // Both appends go to the same string with no separator, so the expected text is the two
    // results joined.
    CsvQuoting('\t').Append(out, "a;b");
    CsvQuoting('\t').Append(out, "a\tb");
    EXPECT_EQ(out, "a;b\"a\tb\"");
}

TEST(ListWriter, Utf16WithByteOrderMarkAndSurrogates)
{
    for (Encoding e : {Encoding::Utf16LE, Encoding::Utf16BE}) {
        std::ostringstream out;
        StreamSink sink(out);
        ListWriter writer(sink);
        writer.Start(e, false, '\t', "\r\n");
        const std::string_view cells[] = {"ä", "😀"};
        writer.WriteRow(cells);
        writer.Finish();
        // The length of 14 is given because the bytes hold NULs, which would end the literal
        // early. The emoji is written as the surrogate pair D83D DE00.
        const std::string le("\xFF\xFE\xE4\x00\t\x00\x3D\xD8\x00\xDE\r\x00\n\x00", 14);
        const std::string be("\xFE\xFF\x00\xE4\x00\t\xD8\x3D\xDE\x00\x00\r\x00\n", 14);
        EXPECT_EQ(out.str(), e == Encoding::Utf16LE ? le : be);
    }
}

}  // namespace
}  // namespace kennfix::listengine::internal
