#pragma once

// Access keys (Alt and an underlined letter) on check boxes, as a screen
// reader hears them.

class QAbstractButton;

namespace kennfix {

// Makes the access key of the check box or toggle `button` switch it at
// once and only then give it the focus. Qt gives it the focus first and
// switches it a moment later, so screen readers announce the state it is
// leaving ("nicht aktiviert" after it was switched on) and then the change.
void SwitchBeforeFocusOnAccessKey(QAbstractButton& button);

}  // namespace kennfix
