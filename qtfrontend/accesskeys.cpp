/*
 * An event filter makes a checkable, enabled button's access-key shortcut toggle it first and
 * focus it after, consuming that event; other events and other buttons pass on to Qt's own
 * handling.
 */
#include "qtfrontend/accesskeys.h"

#include <QAbstractButton>
#include <QEvent>

namespace kennfix {
namespace {

class SwitchBeforeFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = static_cast<QAbstractButton*>(watched);
        if (event->type() != QEvent::Shortcut || !button->isEnabled() || !button->isCheckable())
            return false;
        button->toggle();
        button->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
};

}  // namespace

void SwitchBeforeFocusOnAccessKey(QAbstractButton& button)
{
    // The filter is the button's child, so it is deleted along with the button.
    button.installEventFilter(new SwitchBeforeFocus(&button));
}

}  // namespace kennfix
