#include "entry/datemask.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/namechars.h"
#include "entry/birthdate.h"

namespace kennfix {

namespace {

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool IsBlank(char32_t c)
{
    return ClassifyNameCharacter(c) == NameCharacterClass::Blank;
}

// Blanks and line ends around a pasted text, as spreadsheets copy a cell.
std::u32string_view Trimmed(std::u32string_view text)
{
    const auto around = [](char32_t c) { return IsBlank(c) || c == U'\r' || c == U'\n'; };
    while (!text.empty() && around(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && around(text.back()))
        text.remove_suffix(1);
    return text;
}

// A pasted date as ReadBirthDate takes it: the separator found in it (or
// "." for groups joined by blanks alone, or put between the groups of six or
// eight digits in `order`) and every Unicode blank a plain one. Empty when
// the text cannot be a date written so.
std::string AsDateText(std::u32string_view text, std::u32string_view separators, DateOrder order, char& separator)
{
    const auto other = std::find_if(text.begin(), text.end(), [](char32_t c) { return !IsDigit(c) && !IsBlank(c); });
    std::u32string date;
    if (other != text.end()) {
        if (*other >= 0x80 || separators.find(*other) == std::u32string_view::npos)
            return {};
        separator = static_cast<char>(*other);
        for (char32_t c : text)
            date += IsBlank(c) ? U' ' : c;
    } else if (std::any_of(text.begin(), text.end(), IsBlank)) {
        separator = '.';
        bool blank = false;
        for (char32_t c : text) {
            if (IsBlank(c) && !blank)
                date += U'.';
            else if (!IsBlank(c))
                date += c;
            blank = IsBlank(c);
        }
    } else if (text.size() == 6 || text.size() == 8) {
        separator = '.';
        const std::size_t first = order == DateOrder::YearMonthDay ? text.size() - 4 : 2;
        date.append(text.substr(0, first)).append(1, U'.').append(text.substr(first, 2)).append(1, U'.');
        date.append(text.substr(first + 2));
    } else {
        return {};
    }
    std::string utf8;
    for (char32_t c : date)
        AppendUtf8(utf8, c);
    return utf8;
}

}  // namespace

std::string_view DateMask::RefusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::NotADigit: return "Im Geburtsdatum stehen an dieser Stelle nur Ziffern.";
    case Refusal::SeparatorInYear: return "Im Geburtsjahr steht kein Trennzeichen.";
    case Refusal::DateComplete:
        return "Das Geburtsdatum ist vollständig. Ein vierstelliges Jahr beginnt mit 19 oder 20.";
    case Refusal::PasteNotADate:
        return "Der eingefügte Text ist kein vollständiges Geburtsdatum und wurde nicht übernommen.";
    case Refusal::PasteInFuture:
        return "Das eingefügte Geburtsdatum liegt in der Zukunft und wurde nicht übernommen.";
    }
    return {};
}

DateMask::DateMask(char32_t separator, DateOrder order)
    : m_screen{kBlank, kBlank, separator, kBlank, kBlank, separator, kBlank, kBlank},
      m_valueAtEntry(m_screen),
      m_currentSeparator(separator),
      m_currentOrder(order),
      m_currentYear(CurrentYear())
{
}

std::u32string DateMask::FieldText() const
{
    std::u32string text = m_screen;
    for (int i = 0; i < kLength; ++i) {
        if (IsSeparatorPosition(i))
            text[i] = m_currentSeparator;
        else if (text[i] == kBlank)
            text[i] = U' ';
    }
    return text;
}

DateMask::Range DateMask::Highlight() const
{
    if (!m_focused)
        return {m_caret, 0};
    if (HasSelection())
        return {m_caret, m_selectionLength};
    if (m_caret < kLength)
        return {m_caret, 1};
    return {kLength, 0};
}

void DateMask::FocusIn(FocusReason reason, int clickPosition)
{
    if (m_focused)
        return;
    m_focused = true;
    m_movedPastSeparator = false;
    m_valueAtEntry = m_screen;
    switch (reason) {
    case FocusReason::Tab:
        m_caret = 0;
        m_selectionLength = kLength;
        break;
    case FocusReason::Click:
        Click(clickPosition);
        break;
    case FocusReason::Other:
        break;
    }
}

DateMask::LeaveResult DateMask::Leave()
{
    m_movedPastSeparator = false;
    const LeaveResult result = Check();
    if (result == LeaveResult::Passed)
        m_focused = false;
    return result;
}

DateMask::LeaveResult DateMask::PressEnter()
{
    m_movedPastSeparator = false;
    return Check();
}

void DateMask::Click(int position)
{
    m_movedPastSeparator = false;
    PlaceCaret(std::clamp(position, 0, kLength));
}

DateMask::Refusal DateMask::Type(char32_t character)
{
    const bool movedPastSeparator = std::exchange(m_movedPastSeparator, false);
    if (HasSelection())
        BlankSelection();
    if (m_caret == kLength) {
        // The year typed as four digits: its last two replace the century.
        const bool century = (m_screen[6] == U'1' && m_screen[7] == U'9') || (m_screen[6] == U'2' && m_screen[7] == U'0');
        if (IsDigit(character) && century && YearIsLast()) {
            m_screen[6] = character;
            m_screen[7] = kBlank;
            m_modified = true;
            PlaceCaret(7);
            return Refusal::None;
        }
        return Refusal::DateComplete;
    }
    if (IsSeparatorPosition(m_caret)) {
        PlaceCaret(m_caret + 1);
        return Refusal::None;
    }
    if (IsDigit(character)) {
        m_screen[m_caret] = character;
        m_modified = true;
        const int next = m_caret + 1;
        m_movedPastSeparator = IsSeparatorPosition(next);
        PlaceCaret(IsSeparatorPosition(next) ? next + 1 : next);
        return Refusal::None;
    }
    // The separator the user typed after two digits, which the field had
    // already passed.
    if (movedPastSeparator && character == m_screen[m_caret - 1])
        return Refusal::None;
    // Day and month may be cut short with the separator; the year has no
    // separator after it.
    const int nextSeparator = m_caret < 2 ? 2 : m_caret < 5 ? 5 : kLength;
    if (nextSeparator < kLength && character == m_screen[nextSeparator]) {
        PlaceCaret(nextSeparator + 1);
        return Refusal::None;
    }
    return nextSeparator == kLength && character == m_screen[5] ? Refusal::SeparatorInYear : Refusal::NotADigit;
}

void DateMask::Press(Key key)
{
    m_movedPastSeparator = false;
    switch (key) {
    case Key::Left:
        if (HasSelection())
            PlaceCaret(m_caret);
        else if (m_caret > 0)
            PlaceCaret(IsSeparatorPosition(m_caret - 1) ? m_caret - 2 : m_caret - 1);
        break;
    case Key::Right:
        if (HasSelection())
            PlaceCaret(m_caret + m_selectionLength);
        else if (m_caret < kLength)
            PlaceCaret(IsSeparatorPosition(m_caret + 1) ? m_caret + 2 : m_caret + 1);
        break;
    case Key::Up:
    case Key::Down:
        break;
    case Key::Home:
        PlaceCaret(0);
        break;
    case Key::End:
        PlaceCaret(kLength);
        break;
    case Key::Backspace:
        if (!HasSelection()) {
            if (m_caret == 0)
                break;
            PlaceCaret(IsSeparatorPosition(m_caret - 1) ? m_caret - 2 : m_caret - 1);
        }
        [[fallthrough]];
    case Key::Delete:
        if (HasSelection())
            BlankSelection();
        else if (m_caret < kLength)
            BlankRange(m_caret, 1);
        break;
    case Key::Escape:
        if (m_modified) {
            m_screen = m_valueAtEntry;
            m_modified = false;
            PlaceCaret(0);
        }
        break;
    }
}

std::u32string DateMask::Copy() const
{
    const Range highlight = Highlight();
    return FieldText().substr(highlight.start, highlight.length);
}

std::u32string DateMask::Cut()
{
    std::u32string copied = Copy();
    Press(Key::Delete);
    return copied;
}

DateMask::Refusal DateMask::Paste(std::u32string_view pasted)
{
    m_movedPastSeparator = false;
    if (pasted.empty())
        return Refusal::None;
    const std::u32string separators{U'.', U'/', U'-', m_screen[2], m_currentSeparator};
    char separator = '.';
    const std::string text = AsDateText(Trimmed(pasted), separators, m_currentOrder, separator);
    Date date{};
    AnsiText buffer;
    switch (text.empty() ? BirthDateVerdict::Invalid
                         : ReadBirthDate(text, TextEncoding::Utf8, {separator, m_currentOrder}, m_currentYear, date,
                                         buffer)) {
    case BirthDateVerdict::Ok: break;
    case BirthDateVerdict::InFuture: return Refusal::PasteInFuture;
    case BirthDateVerdict::Missing:
    case BirthDateVerdict::Invalid: return Refusal::PasteNotADate;
    }
    int groups[3] = {date.day, date.month, date.year % 100};
    if (m_currentOrder == DateOrder::MonthDayYear)
        std::swap(groups[0], groups[1]);
    else if (m_currentOrder == DateOrder::YearMonthDay)
        std::swap(groups[0], groups[2]);
    for (int i = 0; i < 3; ++i) {
        m_screen[3 * i] = static_cast<char32_t>(U'0' + groups[i] / 10);
        m_screen[3 * i + 1] = static_cast<char32_t>(U'0' + groups[i] % 10);
    }
    m_modified = true;
    PlaceCaret(kLength);
    return Refusal::None;
}

bool DateMask::YearComplete() const
{
    return IsDigit(m_screen[6]) && IsDigit(m_screen[7]);
}

DateMask::LeaveResult DateMask::Check()
{
    if (!m_modified || YearComplete())
        return LeaveResult::Passed;
    PlaceCaret(IsDigit(m_screen[6]) ? 7 : 6);
    return LeaveResult::Refused;
}

void DateMask::PlaceCaret(int position)
{
    m_caret = position;
    m_selectionLength = 0;
}

// Blanks the digit positions of the selection and puts the caret on the first
// of them.
void DateMask::BlankSelection()
{
    const int start = IsSeparatorPosition(m_caret) ? m_caret + 1 : m_caret;
    BlankRange(m_caret, m_selectionLength);
    PlaceCaret(start);
}

// Blanks the digit positions in [start, start + length); separators stay.
void DateMask::BlankRange(int start, int length)
{
    for (int i = start; i < start + length; ++i) {
        if (!IsSeparatorPosition(i)) {
            m_screen[i] = kBlank;
            m_modified = true;
        }
    }
}

}  // namespace kennfix
