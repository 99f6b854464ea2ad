/*
 * Drives one program on a DesktopSession for a test. Start() launches it with the given
 * environment, waits for a window that xdotool finds by the program's process id and title, and
 * activates it. Helpers then send clicks, typing and keys through xdotool, WaitForBox() finds a
 * second window with the same title, and EndsWithin() or End() finish the run. m_program and
 * m_window are set by Start(), so the other helpers need it to have run first; End() and the
 * destructor both kill a program that is still running.
 */
#include "tests/e2e/desktopwindow.h"

#include <QDir>
#include <QTest>

DesktopWindow::DesktopWindow(const DesktopSession& desktop, QProcessEnvironment environment)
    : m_desktop(desktop), m_environment(std::move(environment))
{
}

DesktopWindow::~DesktopWindow()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
}

QStringList DesktopWindow::Command(const QString& program, const QStringList& arguments) const
{
    return QStringList{program} + arguments;
}

bool DesktopWindow::Start(const QString& program, const QString& title, const QStringList& arguments,
                          const QString& folder, int timeoutMs)
{
    const QStringList command = Command(program, arguments);
    m_title = title;
    m_program = std::make_unique<QProcess>();
    m_program->setProcessEnvironment(m_environment);
    m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (!folder.isEmpty())
        m_program->setWorkingDirectory(folder);
    // command.first() is the program and the rest its arguments, so Command() decides what
    // actually runs.
    m_program->start(command.first(), command.mid(1));
    // xdotool --sync would wait for the window without a limit of its own.
    if (!m_program->waitForStarted() || !WaitForWindow(title, timeoutMs > 0 ? timeoutMs : StartMs()))
        return false;
    // When several windows match, the first one xdotool lists becomes m_window.
    m_window = Windows(title).first();
    Xdotool({"windowactivate", "--sync", m_window});
    return true;
}

QStringList DesktopWindow::Windows(const QString& title) const
{
    // --all requires every condition to hold at once: visible, owned by this process and named
    // like `title`; xdotool prints one window id per line.
    return Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_program->processId()), "--name", title})
        .split(u'\n', Qt::SkipEmptyParts);
}

bool DesktopWindow::WaitForWindow(const QString& title, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !Windows(title).isEmpty(); }, timeoutMs);
}

QString DesktopWindow::WaitForBox(int timeoutMs) const
{
    QString box;
    const bool shown = QTest::qWaitFor(
        [&] {
            // Any matching window other than the main one counts as the box; if there are several,
            // the last one listed wins.
            for (const QString& window : Windows(m_title)) {
                if (window != m_window)
                    box = window;
            }
            return !box.isEmpty();
        },
        timeoutMs);
    return shown ? box : QString();
}

void DesktopWindow::Click(QPoint point, int button)
{
    // The point is relative to m_window; the button uses xdotool's numbering, where 1 is the left
    // button.
    Xdotool({"mousemove", "--window", m_window, QString::number(point.x()), QString::number(point.y()), "click",
             QString::number(button)});
}

void DesktopWindow::Type(const QString& text)
{
    Xdotool({"type", "--delay", QString::number(TypingDelayMs()), text});
}

void DesktopWindow::Key(const QString& name)
{
    Xdotool({"key", name});
}

QString DesktopWindow::EndsWithin(int timeoutMs)
{
    // waitForFinished() is false for a program that has ended already.
    if (m_program->state() != QProcess::NotRunning && !m_program->waitForFinished(timeoutMs))
        return QStringLiteral("the program is still running after %1 ms").arg(timeoutMs);
    // A crash and a non-zero exit code both count as failure; an empty string means the program
    // ended cleanly.
    if (m_program->exitStatus() != QProcess::NormalExit || m_program->exitCode() != 0)
        return QStringLiteral("the program ended with status %1").arg(m_program->exitCode());
    return {};
}

void DesktopWindow::SaveScreenshot(const QString& name) const
{
    const QString path = QDir::current().filePath(name);
    if (m_desktop.Screenshot().save(path))
        qInfo("screenshot: %s", qPrintable(path));
}

QStringList DesktopWindow::End()
{
    if (!m_program)
        return {};
    if (m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished();
    }
    // Standard error stays in the QProcess because only standard output is forwarded, so this
    // returns what the program wrote there.
    const QString errors = QString::fromLocal8Bit(m_program->readAllStandardError());
    if (errors.isEmpty())
        return {};
    QStringList lines = errors.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // after the last line's end
    return lines;
}
