#include "tests/e2e/screenreader.h"

#include <csignal>

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "tests/e2e/desktopsession.h"

namespace {

// Orca takes a few seconds to start on a busy machine, and on one busy
// enough it falls behind by many seconds on a window's events (typing
// makes several each key).
constexpr int kStartMs = 60'000;
constexpr int kSpeechWaitMs = 60'000;

}  // namespace

ScreenReader::ScreenReader(const DesktopSession& desktop)
    : m_desktop(desktop), m_dir(QDir::tempPath() + QStringLiteral("/kennfix-orca-XXXXXX"))
{
}

ScreenReader::~ScreenReader()
{
    if (m_orca.state() != QProcess::NotRunning) {
        m_orca.terminate();
        if (!m_orca.waitForFinished(5'000)) {
            m_orca.kill();
            m_orca.waitForFinished();
        }
    }
}

QString ScreenReader::LogPath() const
{
    return m_dir.filePath(QStringLiteral("orca-debug.log"));
}

bool ScreenReader::Start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: ") + m_dir.errorString();
        return false;
    }
    QProcessEnvironment environment = m_desktop.Environment();
    // Orca's own settings, none of the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    // Orca's own words (roles, states) in English on every machine, so that
    // tests can match them; the programs' words are German whatever Orca speaks.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    m_orca.setProcessEnvironment(environment);
    m_orca.setProcessChannelMode(QProcess::ForwardedChannels);
    m_orca.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_orca.start(qEnvironmentVariable("KENNFIX_ORCA"), {LogPath(), m_dir.filePath(QStringLiteral("prefs"))});
    if (!m_orca.waitForStarted()) {
        m_error = QStringLiteral("Orca does not start: ") + m_orca.errorString();
        return false;
    }
    // Orca greets when it is ready to listen.
    if (!QTest::qWaitFor([this] { return !Spoken().isEmpty() || m_orca.state() != QProcess::Running; }, kStartMs) ||
        m_orca.state() != QProcess::Running) {
        m_error = QStringLiteral("Orca did not start speaking; its log: ") + LogPath();
        return false;
    }
    return true;
}

QStringList ScreenReader::SpokenSince(qsizetype line) const
{
    QFile log(LogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // "07:16:00.997560 - SPEECH OUTPUT: 'Screen reader on.'{'established': False}":
    // the words, then the voice they are said in.
    static const QRegularExpression speech(QStringLiteral("SPEECH OUTPUT: '(.*)'(?: ?voice=\\S*)? ?(?:\\{.*\\})?$"));
    QStringList spoken;
    for (const QByteArray& entry : log.readAll().split('\n')) {
        const QRegularExpressionMatch match = speech.match(QString::fromUtf8(entry));
        if (match.hasMatch())
            spoken << match.captured(1);
    }
    return spoken.mid(line);
}

QStringList ScreenReader::Spoken() const
{
    return SpokenSince(m_forgotten);
}

void ScreenReader::Forget()
{
    m_forgotten += Spoken().size();
}

bool ScreenReader::WaitToSay(const QString& text, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            const QStringList spoken = Spoken();
            return std::any_of(spoken.cbegin(), spoken.cend(), [&](const QString& line) { return line.contains(text); });
        },
        timeoutMs > 0 ? timeoutMs : kSpeechWaitMs);
}
