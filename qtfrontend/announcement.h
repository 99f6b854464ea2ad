#pragma once

// Tells screen readers something that happened away from the focus: an eTIN
// computed, an eTIN emptied because its entries changed, a key refused. The
// focus stays where it is, and what is said stays visible on the window as
// well (the caller shows it); this only makes it heard.
//
// Qt 6.4 has no announcements of its own, so each platform gets what its
// screen readers listen to:
// - Linux (AT-SPI): a notification object in the window that appears with
//   the text as its name; Orca speaks a notification that appears.
// - Windows (UI Automation): a notification event on the window, which
//   Narrator and NVDA speak (Windows 10 1709 and later; earlier ones say
//   nothing, as before).

#include <QString>

class QWidget;

namespace kennfix {

// Says `text` politely: after what is being said now, not instead of it.
// `window` is the window it concerns.
void Announce(QWidget& window, const QString& text);

// The last text announced in `window`, for tests; empty when none.
QString LastAnnouncement(const QWidget& window);

}  // namespace kennfix
