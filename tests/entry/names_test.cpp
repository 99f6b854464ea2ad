#include "entry/names.h"

#include <gtest/gtest.h>

namespace kennfix {
namespace {

struct NameCase {
    std::string_view text;
    TextEncoding encoding;
    NameVerdict verdict;
    std::string_view converted;  // Windows-1252, for Ok
    std::string_view forbidden;  // for Forbidden, as it stands in the text
};

constexpr NameCase kNameCases[] = {
    {"Müller", TextEncoding::Utf8, NameVerdict::Ok, "M\xFCller", ""},
    {"M\xFCller", TextEncoding::Windows1252, NameVerdict::Ok, "M\xFCller", ""},
    {"Łukasiewicz", TextEncoding::Utf8, NameVerdict::Ok, "Lukasiewicz", ""},  // the base letter, as the window
    {"Anne\u00A0Marie\tLou", TextEncoding::Utf8, NameVerdict::Ok, "Anne Marie Lou", ""},
    {"Anne\xA0Marie", TextEncoding::Windows1252, NameVerdict::Ok, "Anne Marie", ""},
    {"Meier\u2014Schulz", TextEncoding::Utf8, NameVerdict::Ok, "Meier-Schulz", ""},
    {"Meier\x96Schulz", TextEncoding::Windows1252, NameVerdict::Ok, "Meier-Schulz", ""},  // – in Windows-1252
    {"O\u2019Neill", TextEncoding::Utf8, NameVerdict::Ok, "O\x92Neill", ""},
    {"O\x92Neill", TextEncoding::Windows1252, NameVerdict::Ok, "O\x92Neill", ""},
    {"-", TextEncoding::Ascii, NameVerdict::NoLetter, "", ""},  // typed for "unknown"
    {"' –", TextEncoding::Utf8, NameVerdict::NoLetter, "", ""},
    {"O'Neill", TextEncoding::Ascii, NameVerdict::Ok, "O'Neill", ""},
    {"", TextEncoding::Ascii, NameVerdict::Empty, "", ""},
    {" \t\u3000", TextEncoding::Utf8, NameVerdict::Empty, "", ""},
    {"Meier 3", TextEncoding::Ascii, NameVerdict::Forbidden, "", "3"},
    {"Meier\x80", TextEncoding::Windows1252, NameVerdict::Forbidden, "", "\x80"},  // €, as it stands
    {"Meier\x81", TextEncoding::Windows1252, NameVerdict::Forbidden, "", "\x81"},  // undefined: a control
    {"Mei\ner", TextEncoding::Ascii, NameVerdict::Forbidden, "", "\n"},
    {"Meier\u202E", TextEncoding::Utf8, NameVerdict::Forbidden, "", "\u202E"},  // a direction override reorders
    // Invisible characters that only steer breaking and joining are removed.
    {"M\u00FCl\u00ADler", TextEncoding::Utf8, NameVerdict::Ok, "M\xFCller", ""},  // soft hyphen
    {"M\xFCl\xADler", TextEncoding::Windows1252, NameVerdict::Ok, "M\xFCller", ""},
    {"\u200BMeier\u200C\u200D\u2060\uFEFF", TextEncoding::Utf8, NameVerdict::Ok, "Meier", ""},
    {"\u200EMeier\u200F\u061C", TextEncoding::Utf8, NameVerdict::Ok, "Meier", ""},  // direction marks
    {"\u00AD\u200B", TextEncoding::Utf8, NameVerdict::Empty, "", ""},
    {"王", TextEncoding::Utf8, NameVerdict::NotConvertible, "", ""},
    {"M\xFCller", TextEncoding::Utf8, NameVerdict::NotConvertible, "", ""},  // read as UTF-8 when asked to be
};

TEST(ConvertName, Table)
{
    for (const NameCase& c : kNameCases) {
        AnsiText out;
        std::string_view forbidden;
        EXPECT_EQ(ConvertName(c.text, c.encoding, out, forbidden), c.verdict) << c.text;
        if (c.verdict == NameVerdict::Ok) {
            EXPECT_EQ(out, c.converted) << c.text;
        }
        if (c.verdict == NameVerdict::Forbidden) {
            EXPECT_EQ(forbidden, c.forbidden) << c.text;
        }
    }
}

// A form computes with what was typed, cleaned as a list cleans it, and shows
// the result; a name that needs nothing comes back as it was.
TEST(CleanTypedName, Table)
{
    const struct
    {
        std::string_view typed;
        std::string_view cleaned;
    } kCases[] = {
        {"Müller", ""},
        {"Dr. Meier 3", ""},  // what a list refuses, the form takes as it stands
        {"", ""},
        {"Yan\u00A0Yi", "Yan Yi"},                       // AltGr+Space
        {"Anne\tMarie\u2009Lou", "Anne Marie Lou"},      // tab, thin space
        {"Meier\u2013Schulz\u2011Lang", "Meier-Schulz-Lang"},  // en dash, non-breaking hyphen
        {"Mül\u00ADler", "Müller"},                       // soft hyphen, from a web page
        {"\uFEFF\u200BMei\u200Der\u200E", "Meier"},
        {"Meier\u202E", ""},                             // what reorders text stays, as in a list
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        bool cleaned = true;
        const std::string result = CleanTypedName(c.typed, cleaned);
        EXPECT_EQ(cleaned, !c.cleaned.empty());
        EXPECT_EQ(result, c.cleaned.empty() ? c.typed : c.cleaned);
        // What the form computes with is what a list computes with, where the list takes the name.
        AnsiText fromList;
        std::string_view forbidden;
        if (ConvertName(c.typed, TextEncoding::Utf8, fromList, forbidden) == NameVerdict::Ok) {
            EXPECT_EQ(Utf8ToWindows1252(result).text, fromList);
        }
    }
}

}  // namespace
}  // namespace kennfix
