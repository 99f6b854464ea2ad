#pragma once

// A name as it comes in, turned into the text the calculation takes, the
// same way in a list, the window and the page, so that a name gives the same
// eTIN in each:
// - Unicode blanks (no-break space, tab, thin space ...) become " " and
//   Unicode dashes (‐ ‑ – —) "-"; invisible characters that only steer how a
//   word is broken or joined (soft hyphen, zero-width space and joiners,
//   word joiner, byte order mark, the direction marks) are removed. What
//   reorders text on the screen (direction overrides and isolates) is not
//   removed, since the name shown would not be the name read.
// - Letters convert as Utf8ToWindows1252 converts them (Ł gives L).
//
// A list holds names to more, since nobody looks at each as it is typed
// (ConvertName): a name holds letters, blanks, hyphens and apostrophes
// (' and ’), and at least one letter: "-" typed for "unknown" is no name;
// anything else (digits, ".", "=", "@") is refused, naming the first such
// character. The window and the page take what a clerk typed as the
// calculation reads it (CleanTypedName).

#include <string>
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

// Whether `c` is one of the invisible characters a name loses.
bool IsRemovedFromNames(char32_t c);

// A name typed or pasted into a form, UTF-8: Unicode blanks and dashes as
// " " and "-", invisible characters removed, as ConvertName does; the rest
// as it stands. `cleaned` tells whether anything changed, so that the form
// can show the name it computed with and say so (kNameCleanedNotice).
std::string CleanTypedName(std::string_view utf8, bool& cleaned);

// What a form says when it cleaned a name before computing.
// Short enough for the window's status bar.
inline constexpr std::string_view kNameCleanedNotice = "Name bereinigt (besondere oder unsichtbare Zeichen)";

}  // namespace kennfix
