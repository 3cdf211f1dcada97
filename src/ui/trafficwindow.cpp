/*
 * Keeps a live list of the log's entries by sequence number and reads the entries themselves from
 * the log whenever text is needed. While the window is shown, a new entry reaches appended(),
 * which starts a timer; flush() then drops rows the log no longer holds and adds the new ones, and
 * the list scrolls along if it was at its end. Showing and hiding the window turn this following
 * on and off. Changes to what is listed go through rebuild(), which starts again from the whole
 * log.
 */
#include "trafficwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zorvex {

TrafficModel::TrafficModel(TrafficLog *log, QObject *parent)
    : QAbstractListModel(parent)
    , m_log(log)
{
    // appended() starts the timer only when it is idle, so later entries do not put the flush off:
    // entries at 0, 50 and 190 ms all appear at 200 ms.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &TrafficModel::flush);
}

TrafficModel::~TrafficModel()
{
    // The observer captures this model, so it must be gone before the model is. A model that is
    // following therefore needs its log alive here.
    if (m_following)
        m_log->setObserver({});
}

int TrafficModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const TrafficEntry *TrafficModel::entryOf(quint64 sequence) const
{
    if (sequence < m_log->firstSequence() || sequence >= m_log->nextSequence())
        return nullptr;
    // The log is indexed from its oldest entry: with firstSequence() at 100, sequence 103 is
    // at(3).
    return &m_log->at(qsizetype(sequence - m_log->firstSequence()));
}

QVariant TrafficModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const TrafficEntry *entry = entryOf(m_rows[index.row()]);
    // A row can outlast its entry until the next flush, or for as long as the model is paused; it
    // then shows no text.
    if (!entry)
        return {};
    QString text = trafficLine(*entry, u"HH:mm:ss.zzz");
    if (m_showHex)
        text += QLatin1String("    [") + trafficHex(entry->bytes) + QLatin1Char(']');
    return text;
}

bool TrafficModel::shows(const TrafficEntry &entry) const
{
    return !(m_hideRoutine && entry.routine);
}

void TrafficModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_flushTimer.stop();
    // Everything recorded so far is dealt with here, so the next flush() must not add it a second
    // time.
    m_seen = m_log->nextSequence();
    if (m_following) {
        for (qsizetype i = 0; i < m_log->size(); ++i)
            if (shows(m_log->at(i)))
                m_rows.append(m_log->at(i).sequence);
    }
    endResetModel();
}

void TrafficModel::appended()
{
    if (!m_paused && !m_flushTimer.isActive())
        m_flushTimer.start();
}

void TrafficModel::flush()
{
    m_flushTimer.stop();
    // Pausing does not stop a timer already running, so its timeout can still arrive here.
    if (!m_following || m_paused)
        return;
    // Rows whose entries the ring has dropped go first.
    qsizetype gone = 0;
    // The rows ascend, so dropped ones can only be at the front: with rows 5, 7, 9 and
    // firstSequence() at 8, gone becomes 2 and rows 0 to 1 are removed.
    while (gone < m_rows.size() && m_rows[gone] < m_log->firstSequence())
        ++gone;
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone - 1));
        m_rows.remove(0, gone);
        endRemoveRows();
    }
    QList<quint64> added;
    // Entries may have come and been dropped between two flushes. With m_seen at 10 and the oldest
    // entry at 15 the loop starts at 15, which keeps entryOf() from returning null.
    for (quint64 sequence = std::max(m_seen, m_log->firstSequence()); sequence < m_log->nextSequence(); ++sequence)
        if (shows(*entryOf(sequence)))
            added.append(sequence);
    // Moved on even when nothing is added, so hidden entries are not examined again.
    m_seen = m_log->nextSequence();
    if (added.isEmpty())
        return;
    // The last row is inclusive: 3 rows and 2 added give 3 to 4. An empty list would give a last
    // row before the first, hence the return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size() - 1));
    m_rows.append(added);
    endInsertRows();
}

void TrafficModel::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    if (following)
        m_log->setObserver([this](const TrafficEntry &) { appended(); });
    else
        m_log->setObserver({});
    // Comes after m_following is set, since rebuild() fills the rows or leaves them empty by it.
    rebuild();
}

void TrafficModel::setHideRoutine(bool hide)
{
    if (m_hideRoutine == hide)
        return;
    m_hideRoutine = hide;
    rebuild();
}

void TrafficModel::setShowHex(bool show)
{
    if (m_showHex == show)
        return;
    m_showHex = show;
    // The set of rows stays the same, so no reset is needed and the selection survives.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size() - 1)), {Qt::DisplayRole});
}

void TrafficModel::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (!paused)
        rebuild();
}

void TrafficModel::clear()
{
    m_log->clear();
    rebuild();
}

QList<TrafficEntry> TrafficModel::shownEntries() const
{
    QList<TrafficEntry> entries;
    for (quint64 sequence : m_rows)
        if (const TrafficEntry *entry = entryOf(sequence))
            entries.append(*entry);
    return entries;
}

QList<TrafficEntry> TrafficModel::entriesOf(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    // A selection's indexes need not come in row order; sorting puts the entries back in log
    // order.
    std::sort(rows.begin(), rows.end());
    QList<TrafficEntry> entries;
    for (int row : rows)
        if (row >= 0 && row < m_rows.size())
            if (const TrafficEntry *entry = entryOf(m_rows[row]))
                entries.append(*entry);
    return entries;
}

TrafficWindow::TrafficWindow(TrafficLog *log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(new TrafficModel(log, this))
    , m_list(new QListView(this))
{
    setObjectName(QStringLiteral("TrafficWindow"));
    setWindowTitle(QStringLiteral("Traffic monitor"));
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto check = [this, row](const char *name, const char *caption) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        row->addWidget(box);
        return box;
    };
    auto button = [this, row](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    HideRoutineCheckBox = check("HideRoutineCheckBox", "Hide poll cycle");
    HexCheckBox = check("HexCheckBox", "Hex");
    row->addStretch();
    PauseButton = button("PauseButton", "Pause");
    PauseButton->setCheckable(true);
    ClearButton = button("ClearButton", "Clear");
    CopyButton = button("CopyButton", "Copy");
    SaveButton = button("SaveButton", "Save...");
    layout->addLayout(row);

    m_list->setObjectName(QStringLiteral("TrafficList"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_list->setModel(m_model);
    layout->addWidget(m_list);

    connect(HideRoutineCheckBox, &QCheckBox::toggled, m_model, &TrafficModel::setHideRoutine);
    connect(HexCheckBox, &QCheckBox::toggled, m_model, &TrafficModel::setShowHex);
    connect(PauseButton, &QPushButton::toggled, m_model, &TrafficModel::setPaused);
    connect(ClearButton, &QPushButton::clicked, m_model, &TrafficModel::clear);
    connect(CopyButton, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(copyText()); });
    connect(SaveButton, &QPushButton::clicked, this, &TrafficWindow::save);
    // The newest row stays in view while the list is scrolled to its end.
    connect(m_model, &QAbstractItemModel::rowsInserted, m_list, [this] {
        QScrollBar *bar = m_list->verticalScrollBar();
        // With a maximum of 100, a value of 99 or 100 counts as the end; at 98 the user is reading
        // older rows and the list stays put.
        if (bar->value() >= bar->maximum() - 1)
            m_list->scrollToBottom();
    });
}

void TrafficWindow::showEvent(QShowEvent *event)
{
    m_model->setFollowing(true);
    // Following fills the rows by a reset, which does not emit rowsInserted, so the list is
    // scrolled here.
    m_list->scrollToBottom();
    QWidget::showEvent(event);
}

void TrafficWindow::hideEvent(QHideEvent *event)
{
    // Closed, the monitor costs nothing but the log's ring.
    m_model->setFollowing(false);
    QWidget::hideEvent(event);
}

bool TrafficWindow::saveTo(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The write's result needs no check: QSaveFile remembers an error and commit() then returns
    // false, leaving an existing file as it was.
    file.write(trafficFileText(m_model->shownEntries()));
    return file.commit();
}

QString TrafficWindow::copyText() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    const QList<TrafficEntry> entries = selected.isEmpty() ? m_model->shownEntries() : m_model->entriesOf(selected);
    return QString::fromUtf8(trafficFileText(entries));
}

void TrafficWindow::save()
{
    auto *dialog = new QFileDialog(this, QStringLiteral("Save traffic"), QString(), QStringLiteral("Text files (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("TrafficSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!saveTo(path))
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Could not write %1").arg(path));
    });
    // Returns at once while traffic goes on; saveTo() writes the rows shown when the name is
    // chosen, not those at the click.
    dialog->open();
}

} // namespace zorvex
