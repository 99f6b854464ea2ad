#include "tests/windows/winewindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace {

// How long a key or click sent again is given before the next.
constexpr int kOneTryMs = 2'000;

// Whether `clipboard`, read after the clipboard was set to "-" and keys that
// copy were sent, holds what was copied. Wine takes the clipboard a moment
// before it can hand out the text ("target STRING not available" from xclip,
// which reads as empty): that is not yet a copy.
bool IsCopied(const QString& clipboard)
{
    return !clipboard.isEmpty() && clipboard != QLatin1String("-");
}

}  // namespace

WineWindow::WineWindow(const DesktopSession& desktop, QProcessEnvironment environment)
    : DesktopWindow(desktop, std::move(environment))
{
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
}

QStringList WineWindow::Command(const QString& program, const QStringList& arguments) const
{
    return QStringList{qEnvironmentVariable("KENNFIX_WINE_RUN"), qEnvironmentVariable("KENNFIX_WINE_PREFIX"),
                       QDir(qEnvironmentVariable("KENNFIX_WINDOWS_PROGRAMS")).filePath(program)} +
           arguments;
}

bool WineWindow::RunToEnd(const QStringList& command) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(qEnvironmentVariable("KENNFIX_WINE_RUN"), QStringList{qEnvironmentVariable("KENNFIX_WINE_PREFIX")} + command);
    return process.waitForFinished(kStartMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList WineWindow::Windows(const QString& title) const
{
    return Xdotool({"search", "--all", "--onlyvisible", "--name", title}).split(u'\n', Qt::SkipEmptyParts);
}

QString WineWindow::CopiedAfter(const std::function<bool(bool again)>& send, int waitMs)
{
    if (!SetClipboard(QStringLiteral("-")))
        return {};
    QElapsedTimer waited;
    waited.start();
    QString copied;
    for (bool again = false; waited.elapsed() < waitMs; again = true) {
        if (!send(again))
            return {};
        if (QTest::qWaitFor(
                [&] {
                    copied = Clipboard();
                    return IsCopied(copied);
                },
                kOneTryMs))
            return copied;
    }
    return {};
}

QString WineWindow::CopyThroughMenu(QPoint point, int waitMs)
{
    // On a busy machine the menu may open after the keys meant for it, which
    // are then lost: the menu is closed and opened again.
    const QString copied = CopiedAfter([&](bool again) {
        if (again)
            Key(QStringLiteral("Escape"));
        Click(point, 3);
        QTest::qWait(500);  // the menu opens
        Key(QStringLiteral("Down"));
        Key(QStringLiteral("Return"));
        return true;
    }, waitMs);
    return copied.isEmpty() ? QStringLiteral("(nothing copied)") : copied;
}

QString WineWindow::ClickAndCopy(QPoint button, QPoint label)
{
    Click(button);
    const QString shown = CopyThroughMenu(label, 6'000);
    if (shown != QLatin1String("(nothing copied)"))
        return shown;
    Click(button);
    return CopyThroughMenu(label);
}

QString WineWindow::ClickToEnd(QPoint button, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (Process().state() != QProcess::NotRunning && waited.elapsed() < timeoutMs) {
        Click(button);
        Process().waitForFinished(static_cast<int>(std::min<qint64>(kOneTryMs, timeoutMs - waited.elapsed())));
    }
    if (Process().state() != QProcess::NotRunning)
        return QStringLiteral("the program is still running after %1 ms of clicks").arg(timeoutMs);
    return EndsWithin(0);
}

bool WineWindow::SetClipboard(const QString& text)
{
    return m_desktop.SetClipboard(text);
}

QString WineWindow::Clipboard() const
{
    return m_desktop.Clipboard();
}

bool WineWindow::TypeChecked(const QString& text)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Key(QStringLiteral("ctrl+a"));
        Type(text);
        if (!SetClipboard(QStringLiteral("-")))
            return false;
        Key(QStringLiteral("ctrl+a"));
        Key(QStringLiteral("ctrl+c"));
        if (QTest::qWaitFor([&] { return Clipboard() == text; }, 2'000)) {
            Key(QStringLiteral("End"));
            return true;
        }
    }
    return false;
}

QString WineWindow::AnswerMessageBox(int timeoutMs)
{
    if (WaitForBox(timeoutMs).isEmpty())
        return QStringLiteral("(no message box)");
    // A box that has just appeared may not take keys yet, and Wine may show
    // it through a window that it replaces at once; and a box opened while
    // the focus leaves a field may not get the keyboard from being raised.
    // So Ctrl+C goes to the box as it is found again, after a click into
    // its text.
    const QString copied = CopiedAfter([&](bool again) {
        const QString box = WaitForBox(DesktopSession::kWaitMs);
        if (box.isEmpty())
            return false;
        Xdotool({"windowactivate", "--sync", box});
        if (again)
            Xdotool({"mousemove", "--window", box, "12", "12", "click", "1"});
        Key(QStringLiteral("ctrl+c"));
        return true;
    });
    if (copied.isEmpty()) {
        // What was on the desktop, for the one who reads the failure.
        SaveScreenshot(QStringLiteral("wine-box-not-copied.png"));
        return QStringLiteral("(Ctrl+C copied nothing; windows titled %1: %2; the clipboard: \"%3\")")
            .arg(m_title, Windows(m_title).join(u' '), Clipboard());
    }
    Key(QStringLiteral("Return"));
    if (!QTest::qWaitFor([&] { return Windows(m_title).size() == 1; }, DesktopSession::kWaitMs))
        return QStringLiteral("(Enter did not close the box)");
    return copied;
}

QStringList WineWindow::End()
{
    QStringList errors = DesktopWindow::End();
    // Wine's own words, not the program's: its loader ("wine: ...") and its
    // link to the Wine server, which a client can lose as the test ends the
    // program or the server under it ("wine client error:...: sendmsg: ...").
    errors.removeIf([](const QString& line) {
        return line.isEmpty() || line.startsWith(QLatin1String("wine: ")) ||
               line.startsWith(QLatin1String("wine client error:"));
    });
    return errors;
}
