/*
 * Brings up a private X desktop for end-to-end tests and runs X clients against it. Start()
 * creates a temporary folder with an owner-only runtime subfolder, then launches Xvfb, loads
 * Xft.dpi through xrdb, and launches openbox and the accessibility bus launcher. It stops at the
 * first step that fails and leaves the reason in m_error through Fail(). Long-lived processes go
 * through Launch(), which keeps them in m_processes so that Stop() can end them newest first.
 * Short tools go through Run(), which gives them Environment() so they reach this desktop's
 * display and runtime folder; that environment is only complete once StartXServer() has set
 * m_display.
 */
#include "tests/e2e/desktopsession.h"

#include <csignal>

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// How long Stop() waits after each of terminate() and kill(), so one stubborn process can hold
// Stop() for up to 10 seconds.
constexpr int kStopMs = 5'000;

QString FindProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    // A program that is not on PATH can still be found in these folders; an empty result means
    // neither search found it.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/at-spi2-core"), QStringLiteral("/usr/sbin")});
    return path;
}

// Polls `done` until it holds or the wait is over.
template <typename Done>
bool WaitFor(Done done, int timeoutMs = DesktopSession::kWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // `done` is checked before the deadline, so a condition that already holds gives true even
    // with a zero timeout; with the 50 ms sleep, the default 20 000 ms allows about 400 checks.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The number after `label` in xwininfo's answer, e.g. "Width: 391".
std::optional<int> Field(const QString& text, const QString& label)
{
    // The label is escaped so its characters match literally; for "Width: 391" this captures 391,
    // and the optional minus admits negative positions such as "Absolute upper-left X: -5".
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
}

}  // namespace

// QTemporaryDir replaces the XXXXXX with random characters and removes the folder when the member
// is destroyed.
DesktopSession::DesktopSession() : m_dir(QDir::tempPath() + QStringLiteral("/kennfix-desktop-XXXXXX")) {}

DesktopSession::~DesktopSession()
{
    // Stop() runs in the body, before the members are destroyed, so the processes end while their
    // temporary folder still exists.
    Stop();
}

bool DesktopSession::Start()
{
    if (!m_dir.isValid())
        return Fail(QStringLiteral("cannot create a temporary folder: ") + m_dir.errorString());
    // The runtime folder is made owner-only (0700), as XDG_RUNTIME_DIR requires; QDir::mkdir is
    // false for a folder that already exists, so a second Start() on the same object fails here.
    if (!QDir(m_dir.path()).mkdir(QStringLiteral("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Fail(QStringLiteral("cannot create the runtime folder in ") + m_dir.path());
    // The order matters: xrdb, openbox and the bus all need m_display, which StartXServer sets. &&
    // stops at the first failure, whose message is already in m_error, and processes started
    // before it stay in m_processes until Stop().
    return StartXServer() && SetDpi(96) && StartWindowManager() && StartAccessibilityBus();
}

void DesktopSession::Stop()
{
    // Ends processes newest first, so later programs go before the X server they connect to;
    // popping the unique_ptr deletes the QProcess.
    while (!m_processes.empty()) {
        QProcess& process = *m_processes.back();
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kStopMs)) {
                process.kill();
                process.waitForFinished(kStopMs);
            }
        }
        m_processes.pop_back();
    }
}

// Returns false so callers can write `return Fail(...)` or `ok || Fail(...)`.
bool DesktopSession::Fail(const QString& what)
{
    m_error = what;
    return false;
}

QProcess* DesktopSession::Launch(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // Standard error goes straight to the test's own; standard output stays in the QProcess for
    // the caller to read.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its desktop with it.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, arguments);
    // A program that does not start is not kept: its QProcess is deleted when this returns.
    if (!process->waitForStarted()) {
        Fail(program + QStringLiteral(" does not start: ") + process->errorString());
        return nullptr;
    }
    m_processes.push_back(std::move(process));
    // The pointer stays valid until Stop() pops this process; m_processes keeps ownership.
    return m_processes.back().get();
}

// -displayfd lets the server take a free display number and tell it. Without
// -noreset the server resets whenever its last client disconnects, and a
// client that connects during the reset is refused.
bool DesktopSession::StartXServer()
{
    // With -displayfd 1 Xvfb writes the display number to file descriptor 1, its standard output,
    // which the loop below reads; the screen is e.g. 1024x768 at 24-bit depth.
    QProcess* server = Launch(QStringLiteral("Xvfb"),
                              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(kScreenSize.width()).arg(kScreenSize.height()),
                               QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp")},
                              QProcessEnvironment::systemEnvironment());
    if (!server)
        return false;
    server->setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray number;
    const QDeadlineTimer deadline(kWaitMs);
    // Reads until a whole line has arrived, the 20 s wait is over or Xvfb has exited; the number
    // can arrive in pieces, so output is appended.
    while (!number.endsWith('\n') && !deadline.hasExpired() && server->state() == QProcess::Running) {
        server->waitForReadyRead(100);
        number += server->readAllStandardOutput();
    }
    if (!number.endsWith('\n'))
        return Fail(QStringLiteral("Xvfb told no display number"));
    // For example "0\n" becomes ":0", the DISPLAY that Environment() gives every later program.
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

bool DesktopSession::StartWindowManager()
{
    QProcessEnvironment environment = Environment();
    // Neither the user's settings nor a cache of theirs.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    // --sm-disable keeps openbox from connecting to a session manager.
    if (!Launch(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, environment))
        return false;
    // An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window, and xprop prints
    // "window id" only once that property exists.
    const bool managing = WaitFor([this] {
        return Text(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QLatin1String("window id"));
    });
    return managing || Fail(QStringLiteral("openbox did not take over the screen"));
}

// The bus is started here rather than on demand, so that it is stopped with
// the rest; switching it on is what a desktop's accessibility setting (or
// Orca) does, and what makes Qt programs take part.
bool DesktopSession::StartAccessibilityBus()
{
    // The bus launcher registers on the session bus named here, which Environment() passes on
    // unchanged.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return Fail(QStringLiteral("no D-Bus session bus: run the test under dbus-run-session"));
    const QString launcher = FindProgram(QStringLiteral("at-spi-bus-launcher"));
    if (launcher.isEmpty())
        return Fail(QStringLiteral("at-spi-bus-launcher not found (Debian package at-spi2-core)"));
    // --launch-immediately starts the accessibility bus at once rather than when a client first
    // asks for it.
    if (!Launch(launcher, {QStringLiteral("--launch-immediately")}, Environment()))
        return false;

    const auto busCall = [this](const QStringList& arguments) {
        return Run(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} + arguments);
    };
    // Polls NameHasOwner until a process owns org.a11y.Bus; dbus-send's reply then reads "boolean
    // true".
    const bool registered = WaitFor([&] {
        return busCall({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.a11y.Bus")})
            .text()
            .contains(QLatin1String("boolean true"));
    });
    if (!registered)
        return Fail(QStringLiteral("the accessibility bus did not come up"));
    // Only dbus-send's exit status decides here; the reply text is not checked.
    const ToolRun enabled = busCall({QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                     QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                                     QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
                                     QStringLiteral("variant:boolean:true")});
    return enabled.succeeded || Fail(QStringLiteral("the accessibility bus cannot be switched on"));
}

QProcessEnvironment DesktopSession::Environment(QProcessEnvironment base) const
{
    // m_display is empty until StartXServer() has read the number.
    base.insert(QStringLiteral("DISPLAY"), m_display);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Removing these keeps a Wayland display, Qt scaling or accessibility settings from the test's
    // own environment away from programs on this desktop.
    for (const char* name : {"WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "XAUTHORITY"})
        base.remove(QString::fromLatin1(name));
    // A runtime folder of the desktop's own: the accessibility bus puts its
    // socket there, and without one in ~/.cache/at-spi, where two desktops
    // (two tests, or a test beside the user's session) would take over each
    // other's bus.
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    return base;
}

DesktopSession::ToolRun DesktopSession::Run(const QString& tool, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    // A tool that overruns timeoutMs is killed, and a killed process does not end with NormalExit,
    // so the run counts as failed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    // Success needs both a normal exit and exit code 0; output holds all standard output, because
    // standard error went to the test's own.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, process.readAllStandardOutput()};
}

bool DesktopSession::SetClipboard(const QString& text) const
{
    QProcess xclip;
    xclip.setProcessEnvironment(Environment());
    xclip.setProgram(QStringLiteral("sh"));
    // The text goes in as $0 and through printf %s, so the shell neither splits it nor reads
    // escapes in it. startDetached() is used because xclip keeps running to serve the selection,
    // and m_processes does not track it.
    xclip.setArguments({QStringLiteral("-c"), QStringLiteral("printf %s \"$0\" | xclip -selection clipboard"), text});
    if (!xclip.startDetached())
        return false;
    // Polls every 50 ms for up to 20 s until reading the clipboard back gives the same text.
    for (const QDeadlineTimer deadline(kWaitMs); !deadline.hasExpired(); QThread::msleep(50)) {
        if (Clipboard() == text)
            return true;
    }
    return false;
}

QString DesktopSession::Clipboard() const
{
    // Failures are not reported: an unreachable clipboard and an empty one both read as an empty
    // string.
    return QString::fromUtf8(Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).output);
}

bool DesktopSession::SetDpi(int dpi)
{
    QFile resources(m_dir.filePath(QStringLiteral("Xresources")));
    if (!resources.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        resources.write(QStringLiteral("Xft.dpi: %1\n").arg(dpi).toLatin1()) < 0)
        return Fail(QStringLiteral("cannot write ") + resources.fileName());
    resources.close();
    // -merge keeps the other resources already on the server and replaces only Xft.dpi.
    return Run(QStringLiteral("xrdb"), {QStringLiteral("-merge"), resources.fileName()}).succeeded ||
           Fail(QStringLiteral("xrdb cannot set Xft.dpi"));
}

QImage DesktopSession::Screenshot() const
{
    // ImageMagick's import writes the root window as PNG to standard output; a failed run or
    // undecodable bytes give a null QImage.
    const ToolRun shot = Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    return shot.succeeded ? QImage::fromData(shot.output, "PNG") : QImage();
}

std::optional<DesktopSession::Placement> DesktopSession::PlacementOf(const QString& window) const
{
    const QString info = Text(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto x = Field(info, QStringLiteral("Absolute upper-left X"));
    const auto y = Field(info, QStringLiteral("Absolute upper-left Y"));
    const auto width = Field(info, QStringLiteral("Width"));
    const auto height = Field(info, QStringLiteral("Height"));
    // left, right, top, bottom
    const QString extents = Text(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    // xprop prints e.g. "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 24, 4"; a window without the
    // property has no '=', gives no values and so nullopt.
    const QStringList values = extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (!x || !y || !width || !height || values.size() != 4)
        return std::nullopt;
    const QRect client(*x, *y, *width, *height);
    // The frame grows the client area by each extent: client (100, 130, 400, 300) with extents 1,
    // 1, 24, 4 gives the frame (99, 106, 402, 328).
    return Placement{client, client.adjusted(-values[0].trimmed().toInt(), -values[2].trimmed().toInt(),
                                             values[1].trimmed().toInt(), values[3].trimmed().toInt())};
}
