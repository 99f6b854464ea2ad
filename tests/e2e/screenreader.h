#pragma once

// The Orca screen reader on a test's desktop (desktopsession.h), listened to
// through its debug log: each "SPEECH OUTPUT" line is what Orca says aloud.
// No synthesiser is needed (orca_listener.py, its path in KENNFIX_ORCA).
// Orca's own words ("check box", "not checked") are English.
//
//   ScreenReader orca(desktop);
//   QVERIFY2(orca.Start(), qPrintable(orca.Error()));
//   orca.Forget();                  // what it said so far
//   ... press "eTIN berechnen" ...
//   QVERIFY2(orca.WaitToSay(u"MLLRHNSA80B01H"_s), qPrintable(orca.Heard()));

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DesktopSession;

class ScreenReader {
public:
    explicit ScreenReader(const DesktopSession& desktop);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Starts Orca and waits until it speaks.
    bool Start();
    QString Error() const { return m_error; }

    // What Orca said since it started or since Forget(), one entry a line.
    QStringList Spoken() const;
    void Forget();
    // Waits until Orca says something that contains `text`; `timeoutMs` 0:
    // as long as Orca may fall behind on a busy machine.
    bool WaitToSay(const QString& text, int timeoutMs = 0);
    // What it said, for a failure message.
    QString Heard() const { return QStringLiteral("Orca said: ") + Spoken().join(QStringLiteral(" | ")); }
    // The whole debug log, for a person to read when a test fails.
    QString LogPath() const;

private:
    QStringList SpokenSince(qsizetype line) const;

    const DesktopSession& m_desktop;
    QTemporaryDir m_dir;
    QProcess m_orca;
    qsizetype m_forgotten = 0;
    QString m_error;
};
