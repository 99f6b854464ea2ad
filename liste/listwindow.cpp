/*
 * Shows one list in a table and runs its reading and saving through ListJobs, which reports back
 * by signals. read and saveAs start a job and call jobStarted. The signals readFinished, saved,
 * failed, changedWhileRead and columnsMissing each end in jobEnded, which restores the buttons.
 * m_saving is true only while a save runs, and in that time opening, choosing or dropping a list
 * does nothing. m_list is the list last shown; the model sees its table, and Save is enabled only
 * once a list exists. m_readPath and m_readOptions keep what the last read asked for, so a reread
 * after a change or a column choice repeats it.
 */
#include "liste/listwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "liste/columnsdialog.h"
#include "liste/etincelldelegate.h"
#include "liste/filedialogs.h"
#include "liste/listjobs.h"
#include "liste/listmodel.h"
#include "liste/listpaths.h"
#include "liste/pathtext.h"
#include "listengine/messagetext.h"
#include "qtfrontend/accesskeys.h"
#include "qtfrontend/messageboxes.h"
#include "qtfrontend/windowframe.h"

namespace kennfix::liste {
namespace {

// Upper bound for the first size: the constructor shrinks it to nine tenths of the screen, so
// 1280x720 available gives 1152x648, which is bounded to 960x600.
constexpr QSize kWindowSize(960, 600);

// Used only for the window title; the engine's path is turned into a Qt path before its name is
// taken.
QString FileName(const std::string& path)
{
    return QFileInfo(PathFromEngine(path)).fileName();
}

// A name with a line break or a control character shows it escaped, as in
// every other message.
QString Quoted(const QString& text)
{
    return QString::fromStdString(listengine::QuotedForMessage(text.toStdString()));
}

// „personal.csv“ for "/daten/personal.csv".
QString QuotedName(const QString& path)
{
    return Quoted(QFileInfo(path).fileName());
}

// The one local file a drag carries; empty when it carries something else.
QString DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

// Buttons of the bar are not auto-default, so Enter does not press one when it has focus.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ListWindow::ListWindow(const listengine::ListOptions& options, QWidget* parent)
    : QMainWindow(parent), m_options(options), m_model(new ListModel(this)), m_jobs(new ListJobs(this))
{
    setObjectName(QStringLiteral("ListWindow"));
    setWindowTitle(kListWindowTitle);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* bar = new QHBoxLayout;
    openButton = Button(central, "openButton", QStringLiteral("Öffnen…"), QStringLiteral("Eine Liste öffnen (Strg+O)"));
    saveButton = Button(central, "saveButton", QStringLiteral("Speichern…"),
                        QStringLiteral("Die Liste mit eTIN speichern (Strg+S)"));
    attentionOnly = new QCheckBox(QStringLiteral("&Nur Zeilen mit Fehler oder Abweichung"), central);
    attentionOnly->setObjectName(QStringLiteral("attentionOnly"));
    SwitchBeforeFocusOnAccessKey(*attentionOnly);
    attentionOnly->setToolTip(QStringLiteral("Nur die Zeilen zeigen, die einen Fehler haben oder deren "
                                             "gespeicherte eTIN abweicht (Alt+N)"));
    bar->addWidget(openButton);
    bar->addWidget(saveButton);
    bar->addSpacing(12);
    bar->addWidget(attentionOnly);
    bar->addStretch();
    layout->addLayout(bar);

    summary = new QLabel(central);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);

    rows = new QTableView(central);
    rows->setObjectName(QStringLiteral("rows"));
    rows->setAccessibleName(QStringLiteral("Liste"));
    rows->setModel(m_model);
    rows->setItemDelegate(new EtinCellDelegate(rows));
    rows->setWordWrap(false);
    rows->setAlternatingRowColors(true);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the table for the next control, as everywhere
    // else in the window; the arrow keys move between cells.
    rows->setTabKeyNavigation(false);
    // Rows of one height, so that millions of them cost nothing to lay out.
    rows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels above the font's height leave room around the text; with Fixed mode this one
    // value is every row's height.
    rows->verticalHeader()->setDefaultSectionSize(rows->fontMetrics().height() + 6);
    rows->horizontalHeader()->setHighlightSections(false);
    // Columns fit what the rows on the screen hold (fitColumns).
    rows->horizontalHeader()->setResizeContentsPrecision(0);
    rows->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(rows, 1);

    jobText = new QLabel(this);
    jobText->setObjectName(QStringLiteral("jobText"));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setAccessibleName(QStringLiteral("Fortschritt"));
    // The job's progress signal feeds setValue directly, so its values are read on this 0 to 1000
    // scale.
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    cancelButton = Button(this, "cancelButton", QStringLiteral("Abbrechen"), QStringLiteral("Lesen oder Speichern abbrechen (Esc)"));
    // Esc presses Cancel; the button is shown only from jobStarted until committing or jobEnded
    // hides it.
    cancelButton->setShortcut(Qt::Key_Escape);
    statusBar()->addWidget(jobText, 1);
    statusBar()->addPermanentWidget(progress);
    statusBar()->addPermanentWidget(cancelButton);
    // Puts the status bar into its idle state before any job: progress and Cancel hidden, and Save
    // disabled because m_list is still empty.
    jobEnded();

    // Each action belongs to the window, so its keys work wherever the focus is in it, even while
    // a button they mirror is disabled.
    const auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    shortcut(QKeySequence::Open, &ListWindow::chooseList);
    shortcut(QKeySequence::Save, &ListWindow::saveList);
    // Ctrl+Q in every keyboard scheme; Qt's standard Quit has none on some.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &QWidget::close);

    connect(openButton, &QPushButton::clicked, this, &ListWindow::chooseList);
    connect(saveButton, &QPushButton::clicked, this, &ListWindow::saveList);
    connect(cancelButton, &QPushButton::clicked, this, &ListWindow::cancelJob);
    connect(attentionOnly, &QCheckBox::toggled, this, &ListWindow::showOnlyAttention);
    connect(m_jobs, &ListJobs::progress, progress, &QProgressBar::setValue);
    connect(m_jobs, &ListJobs::readFinished, this, &ListWindow::showList);
    connect(m_jobs, &ListJobs::committing, this, &ListWindow::committing);
    // The target is remembered so the next Save proposes it instead of a path derived from the
    // list.
    connect(m_jobs, &ListJobs::saved, this, [this](const QString& target) {
        m_savedAs = target;
        jobEnded(QStringLiteral("Gespeichert als ") + Quoted(target) + u'.');
    });
    connect(m_jobs, &ListJobs::changedWhileRead, this, &ListWindow::changedWhileRead);
    connect(m_jobs, &ListJobs::columnsMissing, this, &ListWindow::chooseColumns);
    connect(m_jobs, &ListJobs::failed, this, &ListWindow::failed);

    updateSummary();
    const QSize available = screen() ? screen()->availableSize() : kWindowSize;
    resize(kWindowSize.boundedTo(available * 9 / 10));
}

ListWindow::~ListWindow() = default;

void ListWindow::openList(const QString& path)
{
    read(path, m_options);
}

void ListWindow::read(const QString& path, const listengine::ListOptions& options)
{
    // A save runs to its end; another read gives way to this one.
    if (m_saving)
        return;
    // The absolute path is kept so that a reread after a change or a column choice opens the same
    // file.
    m_readPath = QFileInfo(path).absoluteFilePath();
    m_readOptions = options;
    m_jobs->read(m_readPath, options);
    jobStarted(QuotedName(m_readPath) + QStringLiteral(" wird gelesen …"), false);
}

void ListWindow::chooseList()
{
    // Ctrl+O reaches here even while a save runs, so the guard is needed here as well as on the
    // button.
    if (m_saving)
        return;
    // The dialog starts in the folder of the list shown, or in its own default when no list is
    // open.
    const QString folder = m_list ? QFileInfo(PathFromEngine(m_list->path)).absolutePath()
                                  : QString();
    const QString path = AskForListToOpen(this, folder);
    if (!path.isEmpty())
        openList(path);
}

void ListWindow::saveList()
{
    // Ctrl+S still fires while Save is disabled, so this check keeps a save from starting with no
    // list or beside a running job.
    if (!m_list || m_jobs->running())
        return;
    const QString proposed =
        m_savedAs.isEmpty() ? PathFromEngine(ProposedSavePath(m_list->path)) : m_savedAs;
    const QString target = AskWhereToSave(this, proposed);
    if (!target.isEmpty())
        saveAs(target);
}

void ListWindow::saveAs(const QString& target)
{
    if (!m_list || m_jobs->running())
        return;
    // Kept for committing, which names the target again once the save can no longer be cancelled.
    m_savingTo = target;
    m_jobs->save(m_list, target);
    jobStarted(QuotedName(target) + QStringLiteral(" wird gespeichert …"), true);
}

void ListWindow::cancelJob()
{
    if (!m_jobs->running())
        return;
    // When cancel() returns false, the save is shown as committing: full bar, Cancel hidden, and
    // the window waits for saved or failed.
    if (m_jobs->cancel())
        jobEnded(QStringLiteral("Abgebrochen."));
    else
        committing();
}

void ListWindow::showList(std::shared_ptr<const LoadedList> list)
{
    m_list = std::move(list);
    // A new list has never been saved, so Save again proposes a path derived from its own name.
    m_savedAs.clear();
    // The table lives as long as the list it belongs to.
    m_model->setList(std::shared_ptr<const ListTable>(m_list, m_list->table.get()));
    setWindowTitle(FileName(m_list->path) + QStringLiteral(" – ") + kListWindowTitle);
    jobEnded();
    updateSummary();
    fitColumns();
    rows->setFocus();
}

void ListWindow::showOnlyAttention(bool only)
{
    // The row the cursor is on stays current when it is still shown.
    const QModelIndex current = rows->currentIndex();
    // The table row is taken before the filter changes, because the model row numbering changes
    // with it.
    const std::size_t tableRow = current.isValid() ? m_model->tableRow(current.row()) : 0;
    m_model->setOnlyAttention(only);
    // modelRow gives -1 when the row is filtered out; the cursor is then left where the model puts
    // it.
    const int row = current.isValid() ? m_model->modelRow(tableRow) : -1;
    if (row >= 0) {
        rows->setCurrentIndex(m_model->index(row, current.column()));
        rows->scrollTo(rows->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

void ListWindow::jobStarted(const QString& text, bool saving)
{
    // Only a save sets this; a read leaves Open enabled so another file can be opened.
    m_saving = saving;
    jobText->setText(text);
    progress->setValue(0);
    progress->show();
    cancelButton->show();
    openButton->setEnabled(!saving);
    // Save stays off during any job; jobEnded enables it again when a list is loaded.
    saveButton->setEnabled(false);
}

// A save past its point of no return: what it does can no longer be undone.
void ListWindow::committing()
{
    jobText->setText(QuotedName(m_savingTo) + QStringLiteral(" wird fertig gespeichert …"));
    // A full bar tells the user the remaining work runs to its end.
    progress->setValue(progress->maximum());
    cancelButton->hide();
}

void ListWindow::jobEnded(const QString& notice)
{
    m_saving = false;
    jobText->setText(notice);
    progress->hide();
    cancelButton->hide();
    openButton->setEnabled(true);
    // After a failed read, Save stays enabled if an earlier list is still shown.
    saveButton->setEnabled(m_list != nullptr);
}

void ListWindow::failed(const QString& message)
{
    jobEnded();
    ShowErrorBoxTitled(kListWindowTitle, message);
}

void ListWindow::changedWhileRead(const QString& message)
{
    jobEnded();
    // The reread uses the options of the last read, which may be those chosen in the columns
    // dialog, not the window's defaults.
    if (AskTitled(kListWindowTitle, message + QStringLiteral("\n\nDie Liste erneut lesen?"), QStringLiteral("Erneut lesen")))
        read(m_readPath, m_readOptions);
}

// The choice reads this one list; the window's options stay as they are.
void ListWindow::chooseColumns(const listengine::MissingColumnsError& error, const QString& message)
{
    jobEnded();
    // When no choice can be built from the error, its message is shown as a plain error instead of
    // the dialog.
    std::optional<ColumnChoice> choice = ColumnChoice::From(error, m_readOptions);
    if (!choice) {
        ShowErrorBoxTitled(kListWindowTitle, message);
        return;
    }
    ColumnsDialog dialog(std::move(*choice),
                         QuotedName(m_readPath) + QStringLiteral(": ") + QString::fromStdString(error.missingText()) + u'.',
                         this);
    if (dialog.exec() == QDialog::Accepted)
        read(m_readPath, dialog.options());
}

void ListWindow::updateSummary()
{
    const ListTable* table = m_model->table();
    attentionOnly->setEnabled(table != nullptr);
    if (!table) {
        summary->setText(QStringLiteral("Eine Liste öffnen Sie mit „Öffnen…“ (Strg+O) oder indem Sie eine CSV-Datei in "
                                        "dieses Fenster ziehen."));
        return;
    }
    // The check column's presence is passed so the summary line can mention stored eTINs only when
    // the list has them.
    QStringList lines{QString::fromStdString(listengine::SummaryLine(table->counts(), table->layout().checkColumn.has_value()))};
    for (const std::string& message : listengine::FurtherMessages(table->summary()))
        lines << QString::fromStdString(message);
    summary->setText(lines.join(u'\n'));
}

void ListWindow::fitColumns()
{
    // Fitted to the rows on the screen, so that a long list opens as fast as
    // a short one; no column wider than the table shows, and the last one,
    // Fehler in most lists, takes what is left.
    rows->resizeColumnsToContents();
    const int shown = rows->viewport()->width();
    const int last = m_model->columnCount() - 1;
    int others = 0;
    for (int column = 0; column < last; ++column) {
        rows->setColumnWidth(column, std::min(rows->columnWidth(column), shown));
        others += rows->columnWidth(column);
    }
    // For example, with a viewport of 800 and widths 300, 900 and 100, the middle column is cut to
    // 800, others is 1100, and the last keeps 100; with 200, 100 and 50, the last grows to 500.
    rows->setColumnWidth(last, std::max(std::min(rows->columnWidth(last), shown), shown - others));
}

void ListWindow::showEvent(QShowEvent* event)
{
    // Centring happens only on the first show, so a window the user has moved stays where it is
    // when it is shown again.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(*this);
    }
    QMainWindow::showEvent(event);
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    // Nothing of a job may reach the window from here on; the program ends
    // without waiting for it (see main.cpp).
    m_jobs->cancel();
    event->accept();
}

void ListWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is refused during a save, and also when it carries anything but exactly one local
    // file.
    if (!m_saving && !DraggedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ListWindow::dropEvent(QDropEvent* event)
{
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty())
        return;
    // The drop is accepted even when read then ignores it because a save started after the drag
    // entered.
    event->acceptProposedAction();
    openList(file);
}

}  // namespace kennfix::liste
