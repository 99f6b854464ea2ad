/*
 * Classifies code points for names from kRuns, a table of runs sorted by starting code point,
 * where each run gives the class of every code point from its start up to the next run's start.
 * kLatin1Classes holds the classes of the first 256 code points, built at compile time by walking
 * the runs once. ClassifyBeyondLatin1 finds the run by binary search. It answers Other past
 * U+10FFFF.
 */
#include "core/namechars.h"

#include <algorithm>
#include <array>

#include "core/namechars_table.h"

namespace kennfix {
namespace {

// The first run starting at 0 is what lets Lookup step back from upper_bound without ever leaving
// the array.
static_assert(namechars::kRuns.front().first == 0, "the runs cover every code point from U+0000");
static_assert(std::is_sorted(namechars::kRuns.begin(), namechars::kRuns.end(),
                             [](const namechars::Run& a, const namechars::Run& b) { return a.first < b.first; }),
              "binary search needs the runs sorted");

NameCharacterClass Lookup(char32_t c)
{
    const auto& runs = namechars::kRuns;
    // The last run that starts at or before c.
    const auto it = std::upper_bound(runs.begin(), runs.end(), c,
                                     [](char32_t code, const namechars::Run& run) { return code < run.first; });
    // upper_bound finds the first run starting after c, and the run before it holds c. With runs
    // at 0, 65 and 91, c = 69 stops at 91 and steps back to 65.
    return std::prev(it)->cls;
}

}  // namespace

namespace namechars {

constexpr std::array<NameCharacterClass, 256> kLatin1Classes = [] {
    std::array<NameCharacterClass, 256> table{};
    std::size_t run = 0;
    for (char32_t c = 0; c < table.size(); ++c) {
        // Since c only grows, the run index only moves forward, so the whole table takes one pass
        // over the runs.
        while (run + 1 < kRuns.size() && kRuns[run + 1].first <= c)
            ++run;
        table[c] = kRuns[run].cls;
    }
    return table;
}();

NameCharacterClass ClassifyBeyondLatin1(char32_t c)
{
    // Beyond the Unicode range, where no run applies.
    if (c > 0x10FFFF)
        return NameCharacterClass::Other;
    return Lookup(c);
}

}  // namespace namechars
}  // namespace kennfix
