// Kennfix and kennfix-liste as a blind clerk meets them: used by keyboard alone on a desktop of
// the test's own, with the Orca screen reader listening, and what Orca says
// aloud (its "SPEECH OUTPUT") checked.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "tests/e2e/desktopsession.h"
#include "tests/e2e/desktopwindow.h"
#include "tests/e2e/screenreader.h"
#include "tests/e2e/typedpeople.h"
#include "tests/liste/stafflist.h"

namespace {

const QString kEtinCleared = QStringLiteral("Eingabe geändert – bitte die eTIN neu berechnen");

// The list of the list tests in `dir`; its path, empty when it cannot be written.
QString WriteStaffList(const QTemporaryDir& dir)
{
    QFile list(dir.filePath(QStringLiteral("personal.csv")));
    const std::string_view text = kennfix::liste::test::kStaffList;
    const bool written = list.open(QIODevice::WriteOnly) && list.write(text.data(), qint64(text.size())) == qint64(text.size());
    return written ? list.fileName() : QString();
}

}  // namespace

class TestScreenReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void speaksTheEtinAndItsEmptying();
    void saysWhyAKeyIsRefused();
    void readsTheWholeInstructionText();
    void listSwitchSaysItsState();
    void tabLeavesTheListTable();

private:
    // Starts kennfix, or the program in the environment variable
    // `program` with its window titled `title`, and waits until Orca names
    // the control that has the focus, `focused`.
    void startProgram(const char* program = "KENNFIX_PROGRAM", const QString& title = QStringLiteral("^Kennfix$"),
                      const QString& focused = QStringLiteral("Familienname"), const QStringList& arguments = {});
    // Starts kennfix-liste on the list tests' staff list, with the focus in its table.
    void startListe();
    void key(const QString& name) { m_kennfix->Key(name); }
    void type(const QString& text) { m_kennfix->Type(text); }

    std::unique_ptr<DesktopSession> m_desktop;
    std::unique_ptr<ScreenReader> m_orca;
    std::unique_ptr<DesktopWindow> m_kennfix;
    QTemporaryDir m_dir;
};

void TestScreenReader::initTestCase()
{
    m_desktop = std::make_unique<DesktopSession>();
    QVERIFY2(m_desktop->Start(), qPrintable(m_desktop->Error()));
    QVERIFY2(BindLettersToKeys(*m_desktop), "xmodmap could not bind the letters the test types");
    m_orca = std::make_unique<ScreenReader>(*m_desktop);
    QVERIFY2(m_orca->Start(), qPrintable(m_orca->Error()));
}

void TestScreenReader::cleanup()
{
    if (m_kennfix) {
        const QStringList errors = m_kennfix->End();
        m_kennfix.reset();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }
}

void TestScreenReader::startProgram(const char* program, const QString& title, const QString& focused,
                                    const QStringList& arguments)
{
    QProcessEnvironment environment = m_desktop->Environment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    m_kennfix = std::make_unique<DesktopWindow>(*m_desktop, environment);
    QVERIFY(m_kennfix->Start(qEnvironmentVariable(program), title, arguments, {}, 3 * DesktopSession::kWaitMs));
    QVERIFY2(m_orca->WaitToSay(focused), qPrintable(m_orca->Heard()));
}

// The eTIN appears in a label that never takes the focus, and a changed
// entry empties it: both are said without moving the focus.
void TestScreenReader::speaksTheEtinAndItsEmptying()
{
    const TypedPerson& person = kTypedPeople[0];
    startProgram();
    type(QString::fromUtf8(person.family));
    key(QStringLiteral("Tab"));
    type(QString::fromUtf8(person.first));
    key(QStringLiteral("Tab"));
    type(QString::fromUtf8(person.date));
    key(QStringLiteral("Tab"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("eTIN berechnen")), qPrintable(m_orca->Heard()));

    m_orca->Forget();
    key(QStringLiteral("space"));
    QVERIFY2(m_orca->WaitToSay(QString::fromUtf8(person.etin)), qPrintable(m_orca->Heard()));

    key(QStringLiteral("shift+Tab"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Geburtsdatum")), qPrintable(m_orca->Heard()));
    m_orca->Forget();
    key(QStringLiteral("End"));
    key(QStringLiteral("BackSpace"));
    QVERIFY2(m_orca->WaitToSay(kEtinCleared), qPrintable(m_orca->Heard()));
}

// A key the date field refuses beeps, and the reason is said.
void TestScreenReader::saysWhyAKeyIsRefused()
{
    startProgram();
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Geburtsdatum")), qPrintable(m_orca->Heard()));
    m_orca->Forget();
    type(QStringLiteral("x"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Im Geburtsdatum stehen an dieser Stelle nur Ziffern.")),
             qPrintable(m_orca->Heard()));
}

// Entering the instruction text, Orca says its name and all of its lines,
// not only the one the cursor is on.
void TestScreenReader::readsTheWholeInstructionText()
{
    startProgram();
    m_orca->Forget();
    key(QStringLiteral("shift+Tab"));  // from the first field back to the last control
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Hinweis zum Familiennamen")), qPrintable(m_orca->Heard()));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Doppelnamen wie z.B. Krümer-Lüdwalt sind erlaubt")), qPrintable(m_orca->Heard()));
}

void TestScreenReader::startListe()
{
    const QString list = WriteStaffList(m_dir);
    QVERIFY(!list.isEmpty());
    startProgram("KENNFIX_LISTE_PROGRAM", QStringLiteral("^personal.csv "), QStringLiteral("table with 7 rows"), {list});
}

// Alt+N in kennfix-liste switches to the rows that need attention; Orca
// says the switch's new state, each time, and never the one it leaves.
void TestScreenReader::listSwitchSaysItsState()
{
    startListe();
    if (QTest::currentTestFailed())
        return;
    m_orca->Forget();
    key(QStringLiteral("alt+n"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Abweichung check box checked")), qPrintable(m_orca->Heard()));
    QVERIFY2(!m_orca->Spoken().join(u' ').contains(QLatin1String("not checked")), qPrintable(m_orca->Heard()));
    m_orca->Forget();
    key(QStringLiteral("alt+n"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("not checked")), qPrintable(m_orca->Heard()));
}

// Tab from the list's table goes on to the next control, round to the
// first, and Orca says it.
void TestScreenReader::tabLeavesTheListTable()
{
    startListe();
    if (QTest::currentTestFailed())
        return;
    m_orca->Forget();
    key(QStringLiteral("Tab"));
    QVERIFY2(m_orca->WaitToSay(QStringLiteral("Öffnen… push button")), qPrintable(m_orca->Heard()));
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
