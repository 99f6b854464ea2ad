/*
 * Checks ConvertName against a table of names, each given as bytes in a stated encoding with the
 * verdict expected. For each case the verdict is compared, then the converted Windows-1252 text
 * only when the verdict is Ok, and the reported character only when it is Forbidden.
 */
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

// Several names appear once as UTF-8 and once as Windows-1252 with the same result; for example
// "Müller" gives the byte 0xFC either way. The last case feeds that same Windows-1252 byte as
// UTF-8 and expects NotConvertible.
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
    {"Meier\u202E", TextEncoding::Utf8, NameVerdict::Forbidden, "", "\u202E"},  // a direction override
    {"王", TextEncoding::Utf8, NameVerdict::NotConvertible, "", ""},
    {"M\xFCller", TextEncoding::Utf8, NameVerdict::NotConvertible, "", ""},  // read as UTF-8 when asked to be
};

TEST(ConvertName, Table)
{
    for (const NameCase& c : kNameCases) {
        // Declared inside the loop, so each case starts with an empty output and no character
        // carried over from the one before.
        AnsiText out;
        std::string_view forbidden;
        EXPECT_EQ(ConvertName(c.text, c.encoding, out, forbidden), c.verdict) << c.text;
        // The other verdicts leave both fields empty in the table, so they are not compared.
        if (c.verdict == NameVerdict::Ok) {
            EXPECT_EQ(out, c.converted) << c.text;
        }
        if (c.verdict == NameVerdict::Forbidden) {
            EXPECT_EQ(forbidden, c.forbidden) << c.text;
        }
    }
}

}  // namespace
}  // namespace kennfix
