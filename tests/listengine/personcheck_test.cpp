/*
 * Tests the person checks in the order they run. JudgeStoredEtin compares a stored eTIN cell, read
 * in its row's encoding, with the computed eTIN and reports which characters differ.
 * AppendCheckText turns that verdict into its German text. PersonCheck::Check fills a PersonResult
 * with either the eTIN or the first error found.
 */
#include "listengine/internal/personcheck.h"

#include <gtest/gtest.h>

namespace kennfix::listengine::internal {
namespace {

struct StoredEtinCase {
    std::string_view comment;
    std::string_view stored;
    RowEncoding encoding;
    StoredEtinCheck check;
    // Bit i stands for character i of the eTIN. So 0x2200 marks the year's second digit at index 9
    // and the check character at index 13.
    std::uint16_t characters;  // which differ, bit 0 for the first
    std::size_t length;
    // Counted in characters, not bytes: one thin space is three bytes in UTF-8 but counts as 1.
    std::size_t leadingBlanks;
};

// Šimić, Ana, 01.02.80 gives ŠMCINAAX80B01K.
constexpr StoredEtinCase kStoredEtinCases[] = {
    {"the same in Windows-1252", "\x8AMCINAAX80B01K", RowEncoding::Windows1252, StoredEtinCheck::Matches, 0, 14, 0},
    {"the same in UTF-8, blanks around", "\u00A0 ŠMCINAAX80B01K\t", RowEncoding::Utf8, StoredEtinCheck::Matches, 0, 14, 0},
    {"a base letter is not the letter", "SMCINAAX80B01K", RowEncoding::Ascii, StoredEtinCheck::Differs, 0x0001, 14, 0},
    {"Ś is not Š", "\xC5\x9AMCINAAX80B01K", RowEncoding::Utf8, StoredEtinCheck::Differs, 0x0001, 14, 0},
    {"only the check character", "ŠMCINAAX80B01Z", RowEncoding::Utf8, StoredEtinCheck::WrongCheckCharacter, 0x2000, 14, 0},
    {"the year and the check character", "  ŠMCINAAX81B01Z", RowEncoding::Utf8, StoredEtinCheck::Differs, 0x2200, 14, 2},
    {"a byte that is no UTF-8", "\xFFMCINAAX80B01K", RowEncoding::Utf8, StoredEtinCheck::Differs, 0x0001, 14, 0},
    {"too short: not compared by character", "\u2009ŠMCINAAX80B01", RowEncoding::Utf8, StoredEtinCheck::Differs, 0, 13, 1},
    {"small letters", "šmcinaax80b01k", RowEncoding::Utf8, StoredEtinCheck::Differs, 0x24FF, 14, 0},
    {"blanks only: filled in", "\xA0\t", RowEncoding::Windows1252, StoredEtinCheck::Filled, 0, 14, 0},
};

TEST(JudgeStoredEtin, CharacterByCharacterInTheEncodingOfItsRow)
{
    // 0x8A is Š in Windows-1252. A stored cell in a UTF-8 row is decoded first, then compared with
    // this text one character at a time.
    const AnsiText computed = "\x8AMCINAAX80B01K";
    for (const StoredEtinCase& c : kStoredEtinCases) {
        const StoredEtinVerdict verdict = JudgeStoredEtin(c.stored, c.encoding, computed);
        EXPECT_EQ(verdict.check, c.check) << c.comment;
        // The difference is compared only for the verdicts that report one.
        if (c.check == StoredEtinCheck::Differs || c.check == StoredEtinCheck::WrongCheckCharacter) {
            EXPECT_EQ(verdict.difference.characters, c.characters) << c.comment;
            EXPECT_EQ(verdict.difference.length, c.length) << c.comment;
            EXPECT_EQ(verdict.difference.leadingBlanks, c.leadingBlanks) << c.comment;
        }
    }
    EXPECT_TRUE(IsEmptyEtinCell("\u2009", RowEncoding::Utf8));
    EXPECT_FALSE(IsEmptyEtinCell("-", RowEncoding::Ascii));
}

TEST(AppendCheckText, NamesWhatDiffers)
{
    // length defaults to the full eTIN length. So only the last case gives a stored length other
    // than 14, and its text names the count instead of the parts.
    const auto text = [](StoredEtinCheck check, std::uint16_t characters, std::size_t length = kEtinLength) {
        std::string out;
        AppendCheckText(out, {check, {characters, length, 0}}, "MLLRHNSA80B01H");
        return out;
    };
    EXPECT_EQ(text(StoredEtinCheck::Matches, 0), "stimmt");
    EXPECT_EQ(text(StoredEtinCheck::Filled, 0), "ergänzt");
    EXPECT_EQ(text(StoredEtinCheck::WrongCheckCharacter, 0x2000), "Prüfzeichen falsch, berechnet: MLLRHNSA80B01H");
    // 0x2100 sets bit 8 and the check character's bit 13. Only Geburtsdatum is named; the check
    // character is not.
    EXPECT_EQ(text(StoredEtinCheck::Differs, 0x2100), "weicht ab (Geburtsdatum), berechnet: MLLRHNSA80B01H");
    EXPECT_EQ(text(StoredEtinCheck::Differs, 0x3FFF),
              "weicht ab (Familienname, Vorname, Geburtsdatum), berechnet: MLLRHNSA80B01H");
    EXPECT_EQ(text(StoredEtinCheck::Differs, 0x0090), "weicht ab (Vorname), berechnet: MLLRHNSA80B01H");
    EXPECT_EQ(text(StoredEtinCheck::Differs, 0, 3), "weicht ab (3 statt 14 Zeichen), berechnet: MLLRHNSA80B01H");
}

TEST(PersonCheck, NamesAreCheckedBeforeTheDate)
{
    PersonCheck check(DateSettings{}, 2026);
    PersonResult result;
    // The same result is reused, and each call overwrites it; the empty etin after the next,
    // failing call shows this.
    check.Check({"Meier", "Li", "01.02.80", RowEncoding::Ascii}, result);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.etin, "MREILIXX80B01Z");
    EXPECT_EQ(result.error, "");
    // Both the name and the date are wrong here, but only the name error is given.
    check.Check({"Meier.", "Li", "kein Datum", RowEncoding::Ascii}, result);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.etin, "");
    EXPECT_EQ(result.error, "Name enthält unzulässige Zeichen: „.“");
    check.Check({"-", "", "kein Datum", RowEncoding::Ascii}, result);
    EXPECT_EQ(result.error, "Familienname enthält keinen Buchstaben");
    check.Check({"Meier", "'", "kein Datum", RowEncoding::Ascii}, result);
    EXPECT_EQ(result.error, "Vorname enthält keinen Buchstaben");
    check.Check({"Meier", "Li", "\t01.02.8\x1B", RowEncoding::Ascii}, result);
    EXPECT_EQ(result.error, "Geburtsdatum ungültig: „\\t01.02.8\\u001B“");  // as it stands, shown escaped
    // A refused character is read in its row's encoding and shown escaped if it does not show.
    check.Check({"Meier\x80", "Li", "01.02.80", RowEncoding::Windows1252}, result);
    EXPECT_EQ(result.error, "Name enthält unzulässige Zeichen: „€“");
    // U+202E reverses the order of the text shown after it, so it is escaped rather than shown.
    check.Check({"Meier", "Li\u202E", "01.02.80", RowEncoding::Utf8}, result);
    EXPECT_EQ(result.error, "Vorname enthält unzulässige Zeichen: „\\u202E“");
}

}  // namespace
}  // namespace kennfix::listengine::internal
