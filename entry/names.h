#pragma once

// A name as it comes in, turned into the Windows-1252 text the calculation
// takes. The list engine checks each name of a list with it.
//
// - A name holds letters, blanks, hyphens and apostrophes (' and ’), and at
//   least one letter: "-" typed for "unknown" is no name. Unicode blanks
//   (no-break space, tab, thin space ...) become " " and Unicode dashes
//   (‐ ‑ – —) "-" before the calculation; anything else (digits, ".", "=",
//   "@") is refused, naming the first such character.
// - Letters convert as Utf8ToWindows1252 converts them (Ł gives L), as the
//   window does, so a name gives the same eTIN in both.

#include <string_view>

#include "core/cp1252.h"
#include "entry/characters.h"

namespace kennfix {

enum class NameVerdict {
    Ok,
    Empty,           // nothing but blanks
    NoLetter,        // hyphens or apostrophes, but no letter: "-", "'"
    Forbidden,       // a character no name holds
    NotConvertible,  // a letter without a place in Windows-1252 (王), or bytes that are no UTF-8
};

// `text` in `encoding` into `out`. For Forbidden, `forbidden` gets the first
// such character as it stands in `text`, for a message.
NameVerdict ConvertName(std::string_view text, TextEncoding encoding, AnsiText& out, std::string_view& forbidden);

}  // namespace kennfix
