/*
 * Puts a date-of-birth entry under the full control of a DateMask object: keys, left clicks,
 * input-method commits and clipboard actions each go to the mask, and showMask then redraws the
 * line edit from the mask's text, highlight and caret. Leaving by Tab, by Enter or by a press on
 * another focusable control passes through mayLeave, which on refusal redraws, beeps and raises
 * the mask's message through RunAction. While the field has the focus it filters the window's
 * native handle, so that a press elsewhere is judged before Qt moves the focus. It drops that
 * filter only on a real focus loss. Refused characters beep and emit refused with the mask's
 * reason.
 */
#include "app/dateofbirthedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include <optional>

#include "app/actions.h"
#include "app/platform.h"

namespace kennfix {
namespace {

char32_t SeparatorOf(const DateSettings& settings)
{
    // The cast to unsigned char comes first so that a byte above 0x7F held in a signed char keeps
    // its value (0xE4 stays 0xE4) instead of sign-extending into a huge char32_t.
    return static_cast<unsigned char>(settings.separator);
}

// The widget that a mouse press on `widget` would give the focus to.
QWidget* ClickFocusTarget(QWidget* widget)
{
    // Climbs the parent chain, but stops at the window, so a press is never credited to a widget
    // outside it. It returns nullptr when nothing on the way takes click focus, as for a press on
    // a plain label.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            return w;
    }
    return nullptr;
}

// Only these keys are mask commands. Any other key gives nullopt, so keyPressEvent goes on to try
// it as typed text.
std::optional<DateMask::Key> MaskKey(int key)
{
    switch (key) {
    case Qt::Key_Left: return DateMask::Key::Left;
    case Qt::Key_Right: return DateMask::Key::Right;
    case Qt::Key_Up: return DateMask::Key::Up;
    case Qt::Key_Down: return DateMask::Key::Down;
    case Qt::Key_Home: return DateMask::Key::Home;
    case Qt::Key_End: return DateMask::Key::End;
    case Qt::Key_Delete: return DateMask::Key::Delete;
    case Qt::Key_Backspace: return DateMask::Key::Backspace;
    case Qt::Key_Escape: return DateMask::Key::Escape;
    default: return std::nullopt;
    }
}

}  // namespace

DateOfBirthEdit::DateOfBirthEdit(QWidget* parent)
    : QLineEdit(parent),
      m_mask(SeparatorOf(CurrentPlatform().dateSettings()), CurrentPlatform().dateSettings().order)
{
    // Together with the settings off here, this keeps anything but the mask's own text out of the
    // line edit: a drop would write past the mask.
    setMaxLength(DateMask::kLength);
    setAcceptDrops(false);
    setDragEnabled(false);
    // Shows the empty mask before the field first gets the focus.
    showMask();
}

QString DateOfBirthEdit::fieldText() const
{
    return QString::fromStdU32String(m_mask.FieldText());
}

void DateOfBirthEdit::showMask()
{
    // Replaces the whole text on every redraw; QLineEdit signals textChanged only when the string
    // really differs.
    setText(QString::fromStdU32String(m_mask.ScreenText()));
    const DateMask::Range highlight = m_mask.Highlight();
    // A zero-length highlight means there is no selection, so only the caret is placed.
    if (highlight.length > 0)
        setSelection(highlight.start, highlight.length);
    else
        setCursorPosition(m_mask.Caret());
}

bool DateOfBirthEdit::mayLeave(DateMask::LeaveResult result)
{
    if (result == DateMask::LeaveResult::Passed)
        return true;
    // Redraws first, so the field shows the mask's state after the refused leave before the error
    // box appears.
    showMask();
    CurrentPlatform().beep();
    // Throwing inside RunAction sends the refusal down the same error path as every other failed
    // action.
    RunAction([] { throw ActionError(QString::fromUtf8(DateMask::kLeaveRefusedMessage)); });
    return false;
}

bool DateOfBirthEdit::event(QEvent* event)
{
    // Keeps the mask's separator and field order in step with a locale change, and still passes
    // the event on to QLineEdit.
    if (event->type() == QEvent::LocaleChange) {
        const DateSettings settings = CurrentPlatform().dateSettings();
        m_mask.SetCurrentSeparator(SeparatorOf(settings));
        m_mask.SetCurrentOrder(settings.order);
    }
    return QLineEdit::event(event);
}

// Tab and Shift+Tab.
bool DateOfBirthEdit::focusNextPrevChild(bool next)
{
    // Returning true tells Qt the Tab was handled, so the focus stays in the field.
    if (!mayLeave(m_mask.Leave()))
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

// While the field has the focus, a press on another control of the window
// that would take the focus runs the leave check first; when it fails the
// press is dropped, so a button does not fire. The press is caught on its
// way into the window, before Qt moves the focus to the control.
bool DateOfBirthEdit::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Only presses on this window's handle count, and only while this field holds the focus.
    if (press && watched == window()->windowHandle() && window()->focusWidget() == this) {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* pressed = window()->childAt(position);
        QWidget* target = pressed ? ClickFocusTarget(pressed) : nullptr;
        // A press on the field itself, or on something that takes no focus, passes unchecked.
        // Returning true swallows the press, so the control never sees it.
        if (target && target != this && !mayLeave(m_mask.Leave()))
            return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

void DateOfBirthEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        m_mask.FocusIn(DateMask::FocusReason::Tab);
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;  // the focus comes back to the field after a box or another window
    default:
        // A click is placed by the press that follows.
        m_mask.FocusIn(DateMask::FocusReason::Other);
        break;
    }
    // The filter is set up on each focus-in, because focusOutEvent takes it away on a real focus
    // loss.
    if (QWindow* handle = window()->windowHandle())
        handle->installEventFilter(this);
    showMask();
}

void DateOfBirthEdit::focusOutEvent(QFocusEvent* event)
{
    // Deactivating the window or opening a popup, such as the context menu, keeps both the filter
    // and the mask's focus state for when the focus returns.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        if (QWindow* handle = window()->windowHandle())
            handle->removeEventFilter(this);
        m_mask.FocusOut();
    }
    QLineEdit::focusOutEvent(event);
    // Redraws after QLineEdit's own focus-out handling, so that the mask's text is what stays
    // shown.
    showMask();
}

void DateOfBirthEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        mayLeave(m_mask.PressEnter());
    } else if (const auto key = MaskKey(event->key())) {
        m_mask.Press(*key);
    } else if (!event->text().isEmpty() && event->text().front().isPrint() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        type(event->text());
    } else {
        // Not the field's: let the window have it, never the line edit's own editing.
        QWidget::keyPressEvent(event);
        return;
    }
    showMask();
}

void DateOfBirthEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed string is typed; any preedit text is never shown.
    type(event->commitString());
    showMask();
    event->accept();
}

void DateOfBirthEdit::type(const QString& text)
{
    // Each character is given to the mask on its own, so typing two refused characters beeps
    // twice.
    for (char32_t c : text.toStdU32String())
        refuse(m_mask.Type(c));
}

void DateOfBirthEdit::refuse(DateMask::Refusal refusal)
{
    if (refusal == DateMask::Refusal::None)
        return;
    CurrentPlatform().beep();
    const std::string_view reason = DateMask::RefusalText(refusal);
    // The size is passed because a string_view need not end in a null character.
    emit refused(QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())));
}

void DateOfBirthEdit::copy()
{
    const std::u32string copied = m_mask.Copy();
    // An empty copy leaves the clipboard untouched.
    if (!copied.empty())
        QApplication::clipboard()->setText(QString::fromStdU32String(copied));
}

void DateOfBirthEdit::cut()
{
    const std::u32string copied = m_mask.Cut();
    if (!copied.empty())
        QApplication::clipboard()->setText(QString::fromStdU32String(copied));
}

void DateOfBirthEdit::paste()
{
    // The whole clipboard text goes to the mask in one call, so a paste yields at most one
    // refusal.
    refuse(m_mask.Paste(QApplication::clipboard()->text().toStdU32String()));
}

void DateOfBirthEdit::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are accepted and ignored, which keeps QLineEdit's middle-button paste out.
    if (event->button() == Qt::LeftButton) {
        m_mask.Click(cursorPositionAt(event->position().toPoint()));
        showMask();
    }
    event->accept();
}

// Dragging, double clicks and the middle button would select or paste past
// the mask.
void DateOfBirthEdit::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void DateOfBirthEdit::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DateOfBirthEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void DateOfBirthEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* cutAction = menu.addAction(QStringLiteral("Ausschneiden"), this, [this] { cut(); });
    QAction* copyAction = menu.addAction(QStringLiteral("Kopieren"), this, [this] { copy(); });
    menu.addAction(QStringLiteral("Einfügen"), this, [this] { paste(); });
    // Cut and Copy are enabled only while the mask has a highlight; Paste is always offered.
    const bool highlighted = m_mask.Highlight().length > 0;
    cutAction->setEnabled(highlighted);
    copyAction->setEnabled(highlighted);
    menu.exec(event->globalPos());
    // Redraws after the menu closes, because the focus went to the popup and came back.
    showMask();
}

}  // namespace kennfix
