#pragma once

// The rules of the date-of-birth field, kept apart from any widget so that
// they can be tested without a screen.
//
// The field has eight positions, day, month and two-digit year:
//   0 1 | 2 | 3 4 | 5 | 6 7
//   day   sep month sep year
// Digit positions hold "0"-"9" or the blank "_"; positions 2 and 5 always hold
// the separator the field was shown with. The caret runs from 0 to 8 (8 is
// behind the last year digit) and is shown as a one-character highlight, so
// that typing overwrites the highlighted character; the highlight shows only
// while the field has the focus.
//
// The widget forwards typed characters, keys, clipboard actions and focus
// moves, and draws what it reads back. A typed character or a paste that is
// refused answers with the reason (Refusal), which wants the system beep and
// its words (RefusalText) where the user sees them; a refused leave check
// wants the beep, the error box with kLeaveRefusedMessage and the focus kept
// in the field.
//
// Texts are UTF-32 so that one position is one character.

#include <string>
#include <string_view>

#include "core/shortdate.h"

namespace kennfix {

class DateMask
{
public:
    static constexpr int kLength = 8;
    static constexpr char32_t kBlank = U'_';

    // UTF-8; ends in a full stop, so the error box adds none.
    static constexpr std::string_view kLeaveRefusedMessage =
        "Ungültiger Eingabewert. Mit der Taste ESC machen Sie die Änderungen rückgängig.";

    // The keys the field owns besides typed characters. Up and Down are owned
    // only so that they do nothing.
    enum class Key { Left, Right, Up, Down, Home, End, Delete, Backspace, Escape };

    // How the focus came into the field.
    enum class FocusReason { Tab, Click, Other };

    // Why a typed character or a paste changed nothing; None when it was
    // taken. Each has its words, RefusalText.
    enum class Refusal {
        None,
        NotADigit,        // a character that is neither a digit nor the separator where it may stand
        SeparatorInYear,  // the separator where the year has none
        DateComplete,     // a digit after a complete date whose year is no four-digit year's start
        PasteNotADate,    // a pasted text that is not a whole date read with certainty
        PasteInFuture,    // a pasted date with a four-digit year after the current one
    };

    // The German words for a refusal, UTF-8, a whole sentence; empty for None.
    static std::string_view RefusalText(Refusal refusal);

    // Refused: beep, show kLeaveRefusedMessage, keep the focus in the field.
    enum class LeaveResult { Passed, Refused };

    // A highlighted range of positions; length 0 when nothing is highlighted.
    struct Range
    {
        int start;
        int length;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // An empty field showing `separator`, which is also the current one;
    // `order` is how the regional settings write dates.
    explicit DateMask(char32_t separator, DateOrder order = DateOrder::DayMonthYear);

    // The eight characters on the screen: "_" for blanks, the separator the
    // field was shown with.
    const std::u32string& ScreenText() const { return m_screen; }

    // The text the field hands out: the screen text with blanks for "_" and the
    // current separator, always eight characters ("  .  .  " when empty).
    std::u32string FieldText() const;

    // Where typing goes next, 0-8; with a longer selection its first position.
    int Caret() const { return m_caret; }

    // What is shown highlighted: nothing while the field does not have the
    // focus, so that only one control looks focused; else the selection (the
    // whole text after Tab), or the character at the caret, or nothing when
    // the caret is at 8. Caret and selection stay while the focus is away and
    // show again when it comes back in the ordinary way.
    Range Highlight() const;

    // Set by the user's edits (typing, Delete, Backspace, cut, paste), cleared
    // by Escape.
    bool IsModified() const { return m_modified; }

    // The regional separator changed. The text handed out takes it at once;
    // the screen keeps the separator it was shown with, since the program never
    // shows the pattern afresh and typing is weighed against what the user sees.
    void SetCurrentSeparator(char32_t separator) { m_currentSeparator = separator; }

    // The regional order of day, month and year changed; it tells how a
    // pasted date is read and where the year is typed.
    void SetCurrentOrder(DateOrder order) { m_currentOrder = order; }

    // The year of the clock, for reading a pasted date; the clock's year
    // unless set.
    void SetCurrentYear(int year) { m_currentYear = year; }

    // The focus moves into the field from another control. Remembers the screen
    // text as the value at entry; Tab selects the whole text, Click highlights
    // `clickPosition` (clamped to 0-8), Other keeps caret and selection.
    // Ignored while the field holds the focus, which is the case after a refused
    // Leave: the focus never left, so the value at entry and the highlighted
    // year position stay.
    void FocusIn(FocusReason reason, int clickPosition = 0);

    // The focus is about to move to another control of the window (Tab or a
    // mouse click elsewhere). Passes when the field is unmodified or both year
    // positions hold digits; the field then counts as unfocused. Otherwise the
    // caret goes to the first blank year position, highlighted, and the text,
    // the modified flag and the value at entry stay.
    LeaveResult Leave();

    // The focus went elsewhere without the user moving it (the program put
    // it into another field): no check, the field just counts as unfocused.
    void FocusOut()
    {
        m_focused = false;
        m_movedPastSeparator = false;
    }

    // Enter: the same check at once; the focus stays either way.
    LeaveResult PressEnter();

    // A mouse click in the focused field: highlights that position (clamped to
    // 0-8), a separator included.
    void Click(int position);

    // A typed character. A longer selection is blanked first, even when the
    // character is then refused. A digit fills a digit position; the
    // separator in the day or month part jumps behind the next separator; on a
    // separator position any character steps over it. The separator typed
    // right after the field moved past it by itself does nothing, so a date
    // typed with its separators ("03.04.85") gives that date. A four-digit
    // year typed in one go gives its last two digits: with the year last and
    // the caret behind it, a digit after a year of 19 or 20 starts the year
    // afresh ("03041985" gives 03.04.85).
    Refusal Type(char32_t character);

    // Left and Right move by one digit position, skipping separators; with a
    // longer selection they go to its start or its end. Home goes to 0, End
    // to 8. Delete blanks the selected digit positions, or the one at the
    // caret. Backspace blanks the digit position before the caret and moves
    // there; with a longer selection it acts as Delete. Escape restores the
    // value at entry when the field is modified, clears the flag and puts the
    // caret at 0.
    void Press(Key key);

    // Ctrl+C: the highlighted part of the field text (blanks, current
    // separator), so that it reads well elsewhere and pastes back unchanged.
    // Empty when nothing is highlighted; the clipboard should then stay as is.
    std::u32string Copy() const;

    // Ctrl+X: Copy(), then the highlighted digit positions become blanks.
    std::u32string Cut();

    // Ctrl+V: a whole date fills the whole field, whatever was selected, or
    // nothing changes. The text is read as a list reads its dates
    // (ReadBirthDate) in the current order, with blanks and line ends around
    // it, as spreadsheets copy a cell: its groups joined by ".", "/", "-",
    // the separator shown or the current one, or by blanks alone, or six or
    // eight digits without separators, a year of two or four digits. It goes
    // in as two digits each, the year's last two, which is all the eTIN
    // encodes. Anything else is refused, never entered in part.
    Refusal Paste(std::u32string_view text);

private:
    static bool IsSeparatorPosition(int position) { return position == 2 || position == 5; }
    bool HasSelection() const { return m_selectionLength > 1; }
    bool YearComplete() const;
    LeaveResult Check();
    void PlaceCaret(int position);
    void BlankSelection();
    void BlankRange(int start, int length);

    bool YearIsLast() const { return m_currentOrder != DateOrder::YearMonthDay; }

    std::u32string m_screen;
    std::u32string m_valueAtEntry;
    char32_t m_currentSeparator;
    DateOrder m_currentOrder;
    int m_currentYear;
    int m_caret = 0;
    int m_selectionLength = 0;  // > 1 for a selection; the caret is its start
    bool m_modified = false;
    bool m_focused = false;
    // The last thing that happened was a typed digit after which the caret
    // moved past a separator by itself.
    bool m_movedPastSeparator = false;
};

}  // namespace kennfix
