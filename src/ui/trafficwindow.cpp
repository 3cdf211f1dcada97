// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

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
    if (m_kept.isEmpty() || sequence < m_kept.front().sequence)
        return nullptr;
    const quint64 at = sequence - m_kept.front().sequence;
    return at < quint64(m_kept.size()) ? &m_kept[qsizetype(at)] : nullptr;
}

namespace {

// "    [56 33 0d 0a]": the bytes of an entry with its line end.
QString hexPart(const TrafficEntry &entry)
{
    return QLatin1String("    [") + trafficHex(entry.bytes + entry.lineEnd) + QLatin1Char(']');
}

} // namespace

QVariant TrafficModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const TrafficEntry *entry = entryOf(m_rows[index.row()]);
    if (!entry)
        return {};
    QString text = trafficRow(*entry);
    if (m_showHex)
        text += hexPart(*entry);
    return text;
}

bool TrafficModel::shows(const TrafficEntry &entry) const
{
    return !(m_hideRoutine && entry.routine);
}

void TrafficModel::measure(const TrafficEntry &entry)
{
    // "HH:MM:SS.mmm TX " and the text; "    [", three characters a byte less one, "]".
    const qsizetype text = 16 + escapeTraffic(entry.bytes).size();
    const qsizetype bytes = entry.bytes.size() + entry.lineEnd.size();
    m_longest[0] = std::max(m_longest[0], text);
    m_longest[1] = std::max(m_longest[1], text + 6 + (bytes > 0 ? 3 * bytes - 1 : 0));
}

// Drops the copies of entries the ring no longer has and copies those recorded since.
void TrafficModel::take()
{
    const quint64 first = m_log->firstSequence();
    qsizetype gone = 0;
    while (gone < m_kept.size() && m_kept[gone].sequence < first)
        ++gone;
    m_kept.remove(0, gone);
    for (quint64 sequence = std::max(m_seen, first); sequence < m_log->nextSequence(); ++sequence)
        m_kept.append(m_log->at(qsizetype(sequence - first)));
    m_seen = m_log->nextSequence();
}

// The rows again from the entries kept.
void TrafficModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_longest[0] = m_longest[1] = 0;
    for (const TrafficEntry &entry : std::as_const(m_kept)) {
        if (shows(entry)) {
            m_rows.append(entry.sequence);
            measure(entry);
        }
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
    if (!m_following || m_paused)
        return;
    // Rows whose entries the ring has dropped go first.
    qsizetype gone = 0;
    while (gone < m_rows.size() && m_rows[gone] < m_log->firstSequence())
        ++gone;
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone - 1));
        m_rows.remove(0, gone);
        endRemoveRows();
    }
    const quint64 from = std::max(m_seen, m_log->firstSequence());
    take();
    QList<quint64> added;
    for (quint64 sequence = from; sequence < m_seen; ++sequence) {
        const TrafficEntry *entry = entryOf(sequence);
        if (shows(*entry)) {
            added.append(sequence);
            measure(*entry);
        }
    }
    if (added.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size() - 1));
    m_rows.append(added);
    endInsertRows();
}

void TrafficModel::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    m_flushTimer.stop();
    m_kept.clear();
    m_seen = 0;
    if (following) {
        m_log->setObserver([this](const TrafficEntry &) { appended(); });
        take();
    } else {
        m_log->setObserver({});
    }
    rebuild();
}

void TrafficModel::setHideRoutine(bool hide)
{
    if (m_hideRoutine == hide)
        return;
    m_hideRoutine = hide;
    // Paused, among the rows kept; else with what has come since.
    if (m_following && !m_paused) {
        m_flushTimer.stop();
        take();
    }
    rebuild();
}

void TrafficModel::setShowHex(bool show)
{
    if (m_showHex == show)
        return;
    // Every row changes its width: a layout change, so that a view with uniform item sizes
    // measures them again.
    Q_EMIT layoutAboutToBeChanged();
    m_showHex = show;
    Q_EMIT layoutChanged();
}

void TrafficModel::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (!paused && m_following) {
        m_flushTimer.stop();
        take();
        rebuild();
    }
}

void TrafficModel::clear()
{
    m_log->clear();
    m_flushTimer.stop();
    m_kept.clear();
    m_seen = m_log->nextSequence();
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

namespace {

// Every row as wide as the model's longest (the list has uniform item sizes, which take one
// row's size for all): a long line is read by scrolling sideways. The list's font is fixed
// width, so the characters a row lacks are as wide as any.
class TrafficRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width is worked out from the longest row's length alone, not from the row the view
    // asks about, so that it comes out the same whichever row that is (a view scrolled to its
    // right end stays there as rows come).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto *model = qobject_cast<const TrafficModel *>(index.model())) {
            const QWidget *view = option.widget;
            const QStyle *style = view ? view->style() : QApplication::style();
            // The margins QStyledItemDelegate leaves either side of the text, and a pixel.
            const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
            const qreal advance = QFontMetricsF(option.font).horizontalAdvance(u'0');
            size.setWidth(std::max(size.width(), int(std::ceil(advance * qreal(model->longestRow()))) + margins));
        }
        return size;
    }
};

} // namespace

TrafficWindow::TrafficWindow(TrafficLog *log, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(new TrafficModel(log, this))
    , m_list(new QListView(this))
{
    setObjectName(QStringLiteral("TrafficWindow"));
    setWindowTitle(tr("Traffic monitor"));
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto check = [this, row](const char *name, const char *caption) {
        auto *box = new QCheckBox(tr(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        row->addWidget(box);
        return box;
    };
    auto button = [this, row](const char *name, const char *caption) {
        auto *b = new QPushButton(tr(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    HideRoutineCheckBox = check("HideRoutineCheckBox", QT_TR_NOOP("Hide poll cycle"));
    HexCheckBox = check("HexCheckBox", QT_TR_NOOP("Hex"));
    row->addStretch();
    PauseButton = button("PauseButton", QT_TR_NOOP("Pause"));
    PauseButton->setCheckable(true);
    ClearButton = button("ClearButton", QT_TR_NOOP("Clear"));
    CopyButton = button("CopyButton", QT_TR_NOOP("Copy"));
    SaveButton = button("SaveButton", QT_TR_NOOP("Save..."));
    layout->addLayout(row);

    m_list->setObjectName(QStringLiteral("TrafficList"));
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new TrafficRowDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    // Save writes the rows shown: with the poll cycle hidden the title says so.
    const QString title = HideRoutineCheckBox->isChecked() ? tr("Save traffic shown, without the poll cycle")
                                                           : tr("Save traffic");
    auto *dialog = new QFileDialog(this, title, QString(), tr("Text files (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("TrafficSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!saveTo(path))
            QMessageBox::warning(this, windowTitle(), tr("Could not write %1").arg(path));
    });
    dialog->open();
}

} // namespace zorvex
