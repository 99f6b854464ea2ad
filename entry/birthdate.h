#pragma once

// A date of birth written out whole, as a list holds it and as a clerk
// pastes it: read with certainty or not at all. The list engine reads each
// row's date with it, the date field each pasted date.
//
// Blanks around the date do not count, Unicode ones neither. A year is
// written with two or four digits; one of one or three digits is a typing
// error, a missing one too, and a four-digit year after the current one
// cannot be right.

#include <string_view>

#include "core/cp1252.h"
#include "core/shortdate.h"
#include "entry/characters.h"

namespace kennfix {

// What a form says beside an eTIN computed with its date field left empty,
// which stands for 01.01.00.
inline constexpr std::string_view kEmptyDateNotice = "Kein Geburtsdatum eingegeben – berechnet mit 01.01.00";

enum class BirthDateVerdict {
    Ok,
    Missing,   // nothing but blanks, or the empty date field's text
    Invalid,   // no date, or not one written as above
    InFuture,  // a four-digit year after the current one
};

// `text` in `encoding` under `settings`; the date into `date` when Ok.
// `buffer` holds the text converted to Windows-1252 when it needs it, so
// that a caller reading many dates reuses it.
BirthDateVerdict ReadBirthDate(std::string_view text, TextEncoding encoding, const DateSettings& settings,
                               int currentYear, Date& date, AnsiText& buffer);

}  // namespace kennfix
