// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historywindow.h"

#include "historyaxes.h"

#include "history/historyrecorder.h"
#include "link/latin1.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCategoryAxis>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QRubberBand>
#include <QSaveFile>
#include <QSet>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <cmath>

namespace zorvex {

namespace {

// All times in this code are milliseconds since the epoch held in qint64. A year here is 365 *
// DayMs = 31,536,000,000, which a 32-bit int could not hold.
constexpr qint64 HourMs = 3'600'000;
constexpr qint64 DayMs = 24 * HourMs;

// Month and Year are fixed lengths of 30 and 365 days, not calendar units. Everything and Custom
// have no length of their own and give 0, so moveRange() leaves them out before it computes a
// start time from this value.
qint64 spanOf(HistoryWindow::Range range)
{
    switch (range) {
    case HistoryWindow::Range::Hour:
        return HourMs;
    case HistoryWindow::Range::Day:
        return DayMs;
    case HistoryWindow::Range::Week:
        return 7 * DayMs;
    case HistoryWindow::Range::Month:
        return 30 * DayMs;
    case HistoryWindow::Range::Year:
        return 365 * DayMs;
    default:
        return 0;
    }
}

// The smallest margins a chart gets. alignPlots() starts from these each time and only adds to the
// left one, so repeated calls do not add up.
const QMargins ChartMargins(4, 0, 4, 0);

// Only marked for translation here, since no translator can be asked during static initialization.
// The lookup happens in tr(ReadoutHint), and the context named here has to match the class that
// calls tr().
const char *const ReadoutHint = QT_TRANSLATE_NOOP("zorvex::HistoryWindow",
    "Point at a chart to read its values; drag to choose a range, the wheel zooms, a drag "
    "with the right button pans.");

// Indexed by the same sensor number as m_views and m_shown.segments, so the order must follow the
// values of Sensor. A swapped pair would put a title above another sensor's line.
const char *const ChartTitles[SensorCount] = {
    QT_TRANSLATE_NOOP("zorvex::HistoryWindow", "Light (the sensor's raw level, 0 to 255)"),
    QT_TRANSLATE_NOOP("zorvex::HistoryWindow", "Temperature (°C)"),
    QT_TRANSLATE_NOOP("zorvex::HistoryWindow", "Humidity (%)"),
    QT_TRANSLATE_NOOP("zorvex::HistoryWindow", "Air pressure (hPa)")};

} // namespace

// What the export writes through: the file, until the window's cancel flag is set; then
// every write fails, the store's export stops at its next batch and the file is not
// committed (QSaveFile removes what was written).
class CancellableWriter : public QIODevice
{
public:
    // Owns neither argument: the device and the flag must both outlive the writer. The flag is
    // atomic because the window's thread sets it while the reader thread is writing.
    CancellableWriter(QIODevice *out, const std::atomic<bool> &cancel)
        : m_out(out), m_cancel(cancel)
    {
        // QIODevice::write() refuses a device that is not open, so the wrapper opens itself. The
        // device behind it has to be opened by the caller.
        open(QIODevice::WriteOnly);
    }
    bool cancelled() const { return m_cancel.load(); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Checked before each block is passed on, so a cancelled export adds nothing more to the
        // file. -1 is QIODevice's sign for a failed write.
        if (m_cancel.load())
            return -1;
        return m_out->write(data, size);
    }

private:
    QIODevice *m_out;
    const std::atomic<bool> &m_cancel;
};

// The window's reading connection, on the window's reader thread.
class HistoryReader : public QObject
{
public:
    // Only keeps the path. The store is opened by the first call that needs it, on the reader
    // thread, and the window reaches the reader's methods only through calls queued to that
    // thread, so no lock is needed around m_store.
    explicit HistoryReader(const QString &path) : m_path(path) {}

    // Called at the start of each operation. An open store is used again, and a failed open is
    // tried anew at the next call, so a database that cannot be opened yet can still be picked up
    // later.
    bool ensureOpen()
    {
        if (m_store.state() == HistoryStore::State::ReadOnly)
            return true;
        return m_store.open(m_path, true).state == HistoryStore::State::ReadOnly;
    }

    // What load() found, with the range and clock it really used. Both can differ from what was
    // asked: Everything is replaced by the recorded extent, and a missing clock by the first one
    // listed.
    struct Answer
    {
        ChartSeries series;
        qint64 fromMs = 0, toMs = 0;
        std::optional<qint64> clockId;
        QList<ClockRow> clocks;
    };

    // Each early return hands back what is known so far. With an empty series the window shows a
    // notice instead of lines, and which notice depends on whether the list of clocks is empty
    // too.
    Answer load(std::optional<qint64> clockId, qint64 fromMs, qint64 toMs, bool everything,
                int columns)
    {
        Answer a;
        a.fromMs = fromMs;
        a.toMs = toMs;
        if (!ensureOpen())
            return a;
        a.clocks = m_store.clocks();
        if (!clockId && !a.clocks.isEmpty())
            clockId = a.clocks.first().id; // the clock seen last
        a.clockId = clockId;
        if (!clockId)
            return a;
        if (everything) {
            const auto extent = m_store.extent(*clockId);
            if (!extent)
                return a;
            a.fromMs = extent->first;
            // The end is put one millisecond past the last row, and the range is at least a minute
            // long. A single row at time T gives T to T + 60,000 rather than a range of almost no
            // width.
            a.toMs = std::max(extent->second + 1, extent->first + 60'000);
        }
        // The resolution follows from the time span and the number of pixel columns, so it must be
        // worked out after Everything has been replaced by the real extent.
        const Resolution resolution = resolutionFor(a.toMs - a.fromMs, columns);
        const qint64 period = resolutionMs(resolution);
        // The rollup that starts before the range and reaches into it belongs to it. The row
        // of the hour (minute) in progress is made only when it ends: its part is read from
        // the minutes (rows) instead, so that the newest measurements show at once.
        QList<SampleRange> entries =
            m_store.ranges(*clockId, resolution, a.fromMs - a.fromMs % period, a.toMs);
        // An example at Hour resolution with hour rows up to 13:00 and the time now 14:25: the
        // 13:00 row is dropped and minutes are read from 13:00 on. If the last minute row is
        // 14:24, it is dropped as well and the raw rows are read from 14:24. The three lists then
        // join without a gap and without counting a stretch twice.
        if (resolution != Resolution::Raw) {
            qint64 covered = a.fromMs - a.fromMs % period;
            // Moves the seam back to the start of the last row, which the next finer level then
            // replaces. With an empty list the seam stays where it was, so the finer level covers
            // the whole stretch.
            auto takeLast = [&covered](QList<SampleRange> &list) {
                if (!list.isEmpty()) {
                    covered = list.last().startMs;
                    list.removeLast();
                }
            };
            takeLast(entries);
            if (resolution == Resolution::Hour) {
                QList<SampleRange> minutes =
                    m_store.ranges(*clockId, Resolution::Minute, covered, a.toMs);
                takeLast(minutes);
                entries.append(minutes);
            }
            entries.append(m_store.ranges(*clockId, Resolution::Raw, covered, a.toMs));
        }
        // The gap threshold belongs to the resolution chosen above, not to the finer rows at the
        // end. Where the reduction splits the data, applySeries() draws separate lines.
        a.series = reduceForChart(entries, a.fromMs, a.toMs, columns, gapThresholdMs(resolution));
        return a;
    }

    std::optional<SensorSample> nearest(qint64 clockId, qint64 timeMs, qint64 maxDistanceMs)
    {
        if (!ensureOpen())
            return std::nullopt;
        return m_store.nearest(clockId, timeMs, maxDistanceMs);
    }

    // Differs from the -1 of an error so that the window can word the two cases differently. Both
    // are negative, so rows >= 0 remains the test for success.
    static constexpr qint64 Cancelled = -2;
    // The rows written, -1 on an error, Cancelled when the cancel flag stopped it.
    qint64 exportCsv(qint64 clockId, qint64 fromMs, qint64 toMs, const QString &fileName,
                     const std::atomic<bool> &cancel)
    {
        if (!ensureOpen())
            return -1;
        // QSaveFile writes to a temporary file and replaces the target only in commit(). On each
        // return before that, an existing file of this name keeps its old content.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        CancellableWriter out(&file, cancel);
        const qint64 rows = m_store.exportCsv(clockId, fromMs, toMs, &out);
        // Asked before the row count is looked at, because a cancelled export makes the writes
        // fail and would otherwise be reported as an error. A flag set after the last write still
        // counts as a cancel.
        if (out.cancelled()) {
            file.cancelWriting();
            return Cancelled;
        }
        if (rows < 0 || !file.commit())
            return -1;
        return rows;
    }

private:
    QString m_path;
    HistoryStore m_store;
};

// One chart: the wheel zooms around the pointer (with Shift it pans), a drag with the left
// button chooses a range, a drag with the right button pans, and the pointer's time gives
// the readout.
class HistoryChartView : public QChartView
{
public:
    // The view keeps no time range of its own but reads and changes the window's, so a zoom on one
    // chart applies to all of them.
    HistoryChartView(QChart *chart, HistoryWindow *window) : QChartView(chart), m_window(window)
    {
        setRenderHint(QPainter::Antialiasing, false);
        // Without mouse tracking, Qt sends move events only while a button is held, and the
        // readout would not follow a pointer that just hovers.
        setMouseTracking(true);
        // The chart view's own rubber band would zoom this chart's axes alone. The band in
        // mousePressEvent() takes its place and goes through showSpan().
        setRubberBand(QChartView::NoRubberBand);
    }

    // Maps a pixel to a time linearly over the plot. With the plot starting at x = 50 and 800
    // wide, x = 250 is a quarter of the way, so 6 hours into a day. Positions beside the plot are
    // clamped to the range's ends, and a plot without width gives no time.
    std::optional<qint64> timeAt(const QPoint &pos) const
    {
        const QRectF plot = chart()->plotArea();
        if (plot.width() <= 0)
            return std::nullopt;
        const double x = std::clamp((pos.x() - plot.left()) / plot.width(), 0.0, 1.0);
        return m_window->m_fromMs + qint64(x * double(m_window->m_toMs - m_window->m_fromMs));
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const auto at = timeAt(event->position().toPoint());
        if (!at || event->angleDelta().y() == 0)
            return;
        const qint64 from = m_window->m_fromMs, to = m_window->m_toMs;
        // One notch of a common wheel reports 120, so it is one step. Finer devices send less, and
        // 30 gives a quarter step.
        const double steps = event->angleDelta().y() / 120.0;
        if (event->modifiers() & Qt::ShiftModifier) {
            // Each step pans by a tenth of the visible span. A positive step is subtracted from
            // both ends, so it moves back in time.
            const qint64 shift = qint64(double(to - from) * 0.1 * steps);
            m_window->showSpan(from - shift, to - shift);
        } else {
            // The time under the pointer keeps its place because both sides shrink by the same
            // factor. With a range of 0 to 100 and the pointer at 25, one step gives 25 - 20 = 5
            // to 25 + 60 = 85. A negative step has a factor above 1 and zooms out.
            const double factor = std::pow(0.8, steps);
            m_window->showSpan(*at - qint64(double(*at - from) * factor),
                               *at + qint64(double(to - *at) * factor));
        }
        event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->pos();
        m_button = event->button();
        // The range at the press is kept as the base of the whole drag. Each move applies the full
        // distance to it; adding to the current range instead would count earlier movement again.
        m_panFrom = m_window->m_fromMs;
        m_panTo = m_window->m_toMs;
        if (m_button == Qt::LeftButton) {
            // Created at the first left press and reused. The view is its parent and deletes it.
            if (!m_band)
                m_band = new QRubberBand(QRubberBand::Rectangle, this);
            m_band->setGeometry(bandRect(m_pressed.x(), m_pressed.x() + 1));
            m_band->show();
        }
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (const auto at = timeAt(event->pos()))
            m_window->readoutAt(*at);
        if (m_button == Qt::LeftButton && m_band) {
            m_band->setGeometry(bandRect(m_pressed.x(), event->pos().x()));
        } else if (m_button == Qt::RightButton) {
            const double plot = std::max(1.0, chart()->plotArea().width());
            // Dragging 200 pixels to the right on a plot 800 wide shifts a 24-hour range by 6
            // hours into the past, so the data follows the pointer.
            const qint64 shift =
                qint64(double(event->pos().x() - m_pressed.x()) / plot * double(m_panTo - m_panFrom));
            m_window->showSpan(m_panFrom - shift, m_panTo - shift);
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_button == Qt::LeftButton) {
            if (m_band)
                m_band->hide();
            const auto a = timeAt(m_pressed);
            const auto b = timeAt(event->pos());
            // A movement of less than 4 pixels counts as a click and leaves the range alone. The
            // ends are sorted because the drag may have gone from right to left.
            if (a && b && std::abs(event->pos().x() - m_pressed.x()) >= 4)
                m_window->showSpan(std::min(*a, *b), std::max(*a, *b));
        }
        m_button = Qt::NoButton;
        event->accept();
    }
    void leaveEvent(QEvent *event) override
    {
        m_window->clearReadout();
        QChartView::leaveEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QChartView::paintEvent(event);
        // Reported after the base class has painted, so painted() is not emitted before a chart
        // has really drawn the new data.
        m_window->chartPainted();
    }
    // The marker: a line across the plot at the time pointed at, on every chart.
    void drawForeground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawForeground(painter, rect);
        if (!m_window->m_markerMs)
            return;
        const QRectF plot = chart()->plotArea();
        const qint64 span = m_window->m_toMs - m_window->m_fromMs;
        if (span <= 0 || plot.width() <= 0)
            return;
        // The inverse of timeAt(): the marker's share of the span becomes the same share of the
        // plot's width. A marker outside the plot is not drawn.
        const double x = plot.left()
                         + plot.width() * double(*m_window->m_markerMs - m_window->m_fromMs)
                               / double(span);
        if (x < plot.left() || x > plot.right())
            return;
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter->restore();
    }

private:
    // The band spans the plot's height only: the chart's title stays readable above it.
    QRect bandRect(int x1, int x2) const
    {
        const QRectF plot = chart()->plotArea();
        return QRect(QPoint(std::min(x1, x2), int(plot.top())),
                     QPoint(std::max(x1, x2), int(plot.bottom())));
    }

    HistoryWindow *m_window;
    QRubberBand *m_band = nullptr;
    QPoint m_pressed;
    Qt::MouseButton m_button = Qt::NoButton;
    qint64 m_panFrom = 0, m_panTo = 0;
};

QString HistoryWindow::rangeName(Range range)
{
    switch (range) {
    case Range::Hour:
        return tr("Last hour");
    case Range::Day:
        return tr("24 hours");
    case Range::Week:
        return tr("7 days");
    case Range::Month:
        return tr("30 days");
    case Range::Year:
        return tr("Year");
    case Range::Everything:
        return tr("Everything");
    case Range::Custom:
        return tr("Chosen");
    }
    return QString();
}

HistoryWindow::HistoryWindow(const QString &databasePath, HistoryRecorder *recorder,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_recorder(recorder),
      m_thread(new QThread(this)), m_reader(new HistoryReader(databasePath))
{
    setObjectName(str("HistoryWindow"));
    setWindowTitle(tr("Sensor history"));
    resize(900, 760);

    m_thread->setObjectName(str("history reader"));
    // The reader was created without a parent, because Qt does not move an object that has one to
    // another thread.
    m_reader->moveToThread(m_thread);
    // The reader has to be deleted on its own thread, and Qt still carries out deferred deletions
    // there when the thread finishes. The destructor therefore does not delete it.
    connect(m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    m_thread->start();

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_clocks = new QComboBox(this);
    m_clocks->setObjectName(str("ClockBox"));
    m_clocks->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(m_clocks);
    m_rangeButtons = new QButtonGroup(this);
    m_rangeButtons->setExclusive(true);
    for (Range r : {Range::Hour, Range::Day, Range::Week, Range::Month, Range::Year,
                    Range::Everything}) {
        auto *button = new QToolButton(this);
        button->setText(rangeName(r));
        button->setCheckable(true);
        button->setObjectName(str("Range%1").arg(int(r)));
        // The button's id is the Range value itself. The click handler casts it back, and
        // moveRange() uses it to find the button to check.
        m_rangeButtons->addButton(button, int(r));
        bar->addWidget(button);
    }
    connect(m_rangeButtons, &QButtonGroup::idClicked, this,
            [this](int id) { showRange(Range(id)); });
    bar->addStretch();
    auto *csv = new QPushButton(tr("Export CSV..."), this);
    csv->setObjectName(str("ExportCsvButton"));
    auto *png = new QPushButton(tr("Export PNG..."), this);
    png->setObjectName(str("ExportPngButton"));
    auto *cancel = new QPushButton(tr("Cancel export"), this);
    cancel->setObjectName(str("CancelExportButton"));
    cancel->hide();
    m_exportCsvButton = csv;
    m_cancelExportButton = cancel;
    bar->addWidget(csv);
    bar->addWidget(cancel);
    bar->addWidget(png);
    connect(cancel, &QPushButton::clicked, this, &HistoryWindow::cancelExport);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::exportCsvClicked);
    connect(png, &QPushButton::clicked, this, &HistoryWindow::exportPngClicked);
    layout->addLayout(bar);

    m_readout = new QLabel(this);
    m_readout->setObjectName(str("Readout"));
    m_readout->setText(tr(ReadoutHint));
    layout->addWidget(m_readout);
    m_notice = new QLabel(this);
    m_notice->setObjectName(str("Notice"));
    m_notice->hide();
    layout->addWidget(m_notice);

    m_chartArea = new QWidget(this);
    auto *charts = new QVBoxLayout(m_chartArea);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->setSpacing(0);
    for (int s = 0; s < SensorCount; ++s) {
        auto *chart = new QChart;
        chart->legend()->hide();
        chart->setTitle(tr(ChartTitles[s]));
        chart->setMargins(ChartMargins);
        // The ticks of the time axis are placed by timeTicks() (QDateTimeAxis only spaces a
        // number of them evenly from the range's start).
        auto *x = new QCategoryAxis;
        // By default a category's label sits in the middle of its interval. Here each label names
        // a moment, so it belongs at the tick itself.
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        auto *y = new QValueAxis;
        y->setLabelFormat(str("%d"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        m_views[s] = new HistoryChartView(chart, this);
        m_views[s]->setObjectName(str("Chart%1").arg(s));
        charts->addWidget(m_views[s]);
    }
    layout->addWidget(m_chartArea, 1);
    m_zone = new QLabel(this);
    m_zone->setObjectName(str("TimeZone"));
    layout->addWidget(m_zone);
    m_exportDir = QDir::homePath();

    // activated is sent only for a choice by the user, not for the setCurrentIndex() in loaded().
    // Filling the box therefore neither sets m_clockChosen nor starts another load.
    connect(m_clocks, &QComboBox::activated, this, [this](int index) {
        m_clockChosen = true;
        m_clockId = m_clocks->itemData(index).toLongLong();
        requestLoad();
    });
    // Without a recorder the window still shows what is stored; it just does not move on by
    // itself.
    if (m_recorder)
        connect(m_recorder, &HistoryRecorder::committed, this,
                [this](qint64 id, const QList<SensorSample> &) { followCommit(id); });

    // Has to come last: it uses the buttons, the readout, the charts and the reader thread set up
    // above.
    showRange(Range::Day);
}

HistoryWindow::~HistoryWindow()
{
    // An export under way stops at its next batch, so the wait is short.
    m_cancelExport = true;
    // quit() does not interrupt a call that is already running, so the cancel flag has to be set
    // first. The wait must be over before the members go, since calls on the reader thread read
    // m_generation, m_readoutGeneration and m_cancelExport.
    m_thread->quit();
    m_thread->wait();
}

// Before the first layout the plot has no useful width, and the constructor already asks for a
// load. 800 stands in then, so the data is not reduced to a handful of columns.
int HistoryWindow::columns() const
{
    const int width = int(m_views[0]->chart()->plotArea().width());
    return width > 50 ? width : 800;
}

// Only these two ranges are moved on when new rows are committed. The longer ones stay as they
// were loaded until the user asks again.
bool HistoryWindow::live() const
{
    return m_range == Range::Hour || m_range == Range::Day;
}

void HistoryWindow::showRange(Range range)
{
    moveRange(range, false);
}

void HistoryWindow::moveRange(Range range, bool keepReadout)
{
    if (!keepReadout)
        clearReadout();
    m_range = range;
    // Custom has no button, so the lookup gives null for it. Checking a button from code does not
    // send idClicked, so this does not call back into showRange().
    if (QAbstractButton *button = m_rangeButtons->button(int(range)))
        button->setChecked(true);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Everything keeps the old limits until the reader answers with the recorded extent, and
    // Custom keeps the ones already set.
    if (range != Range::Everything && range != Range::Custom) {
        m_toMs = now;
        m_fromMs = now - spanOf(range);
    }
    requestLoad();
}

void HistoryWindow::showSpan(qint64 fromMs, qint64 toMs)
{
    if (toMs - fromMs < 10'000)
        return; // closer than ten seconds shows nothing more
    // Also makes a pending lookup stale, so a value found for the old range does not appear under
    // the new one.
    clearReadout();
    m_range = Range::Custom;
    if (QAbstractButton *checked = m_rangeButtons->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one call. A chosen span then leaves no button pressed.
        m_rangeButtons->setExclusive(false);
        checked->setChecked(false);
        m_rangeButtons->setExclusive(true);
    }
    m_fromMs = fromMs;
    m_toMs = toMs;
    setAxes(); // the axes follow at once; the lines when the reader answers
    requestLoad();
}

void HistoryWindow::requestLoad()
{
    // Numbers each request, so that only the answer to the newest one is applied. The counter is
    // atomic because the reader thread compares against it.
    const quint64 generation = ++m_generation;
    // The members belong to the window's thread and may change while the request waits, so the
    // request carries copies of them.
    const std::optional<qint64> clock = m_clockId;
    const qint64 from = m_fromMs, to = m_toMs;
    const bool everything = m_range == Range::Everything;
    const int cols = columns();
    HistoryReader *reader = m_reader;
    QMetaObject::invokeMethod(m_reader, [this, reader, generation, clock, from, to, everything,
                                         cols] {
        // Every wheel step and drag move asks for a load: those overtaken while waiting here
        // are not read at all (the newest one always is).
        if (generation != m_generation.load())
            return;
        HistoryReader::Answer a = reader->load(clock, from, to, everything, cols);
        // Back to the window's thread, the only one that may touch widgets. With the window as the
        // context object, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, [this, generation, a] {
            loaded(generation, a.series, a.fromMs, a.toMs, a.clockId, a.clocks);
        });
    });
}

void HistoryWindow::loaded(quint64 generation, const ChartSeries &series, qint64 fromMs,
                           qint64 toMs, std::optional<qint64> clockId,
                           const QList<ClockRow> &clocks)
{
    // Counts stale answers too, but not requests skipped on the reader thread, which send no
    // answer.
    ++m_loadsAnswered;
    if (generation != m_generation)
        return; // a newer range was asked for meanwhile
    m_appliedGeneration = generation;
    // Takes over the range really read. For Everything this is where the recorded extent first
    // reaches the axes.
    m_fromMs = fromMs;
    m_toMs = toMs;
    // Until the user picks a clock, the window follows the one the reader chose. After that an
    // answer no longer replaces it.
    if (!m_clockChosen || !m_clockId)
        m_clockId = clockId;
    m_clockRows = clocks;

    // The box is filled again only when the clocks changed (a live update every second must
    // not close its list while the user looks at it).
    bool same = m_clocks->count() == clocks.size();
    // Compares ids at the same positions, so a changed order also counts as a change and refills
    // the box.
    for (qsizetype i = 0; same && i < clocks.size(); ++i)
        same = m_clocks->itemData(int(i)).toLongLong() == clocks[i].id;
    if (!same) {
        m_clocks->clear();
        for (const ClockRow &c : clocks)
            m_clocks->addItem(str("%1 %2 (%3)").arg(c.identity.device, c.identity.version,
                                                    c.identity.selfAddress),
                              c.id);
    }
    for (qsizetype i = 0; i < clocks.size(); ++i)
        if (m_clockId && clocks[i].id == *m_clockId)
            m_clocks->setCurrentIndex(int(i));
    m_clocks->setVisible(clocks.size() > 1);

    m_shown = series;
    // No clocks at all means that nothing could be read, whatever the range. Clocks without
    // entries mean that only this range is empty, and another one may have data.
    if (clocks.isEmpty())
        m_notice->setText(tr("No measurements recorded yet."));
    else if (series.entries == 0)
        m_notice->setText(tr("No measurements in this range."));
    else
        m_notice->clear();
    m_notice->setVisible(!m_notice->text().isEmpty());
    applySeries();
}

// Refills the lines of each chart from m_shown, which loaded() has to set first. Gaps in the
// measurements show because each segment is a line of its own.
void HistoryWindow::applySeries()
{
    for (int s = 0; s < SensorCount; ++s) {
        QChart *chart = m_views[s]->chart();
        const QList<QList<QPointF>> &segments = m_shown.segments[s];
        QList<QAbstractSeries *> existing = chart->series();
        // One line per segment; lines are kept and refilled, extra ones go.
        while (existing.size() > segments.size()) {
            QAbstractSeries *extra = existing.takeLast();
            // removeSeries() hands the ownership back to the caller, so the line has to be deleted
            // here.
            chart->removeSeries(extra);
            delete extra;
        }
        for (qsizetype i = 0; i < segments.size(); ++i) {
            QLineSeries *line = nullptr;
            if (i < existing.size()) {
                line = static_cast<QLineSeries *>(existing[i]);
            } else {
                line = new QLineSeries;
                // The line must belong to the chart before axes can be attached to it, and without
                // its axes it would not be scaled to the time and value ranges.
                chart->addSeries(line);
                for (QAbstractAxis *axis : chart->axes())
                    line->attachAxis(axis);
                QPen pen = line->pen();
                pen.setWidthF(1.0);
                // Neighbouring charts are 80 degrees of hue apart: 0, 80, 160 and so on. All lines
                // of one chart share the colour, so the segments read as one curve.
                pen.setColor(QColor::fromHsv(s * 80, 200, 170));
                line->setPen(pen);
            }
            line->replace(segments[i]);
        }
    }
    setAxes();
    // Set only after the new data and axes are in place. The next paint of a chart then clears it
    // in chartPainted().
    m_paintPending = true;
    for (HistoryChartView *view : m_views)
        view->viewport()->update();
}

// Called by showSpan() with the new range and the old lines, and again by applySeries() once the
// new lines are there. It therefore relies only on m_fromMs, m_toMs and m_shown.
void HistoryWindow::setAxes()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // About one label per 90 pixels ("dd.MM. HH:mm" is about 75 wide).
    const int maxTicks = std::max(2, int(m_views[0]->chart()->plotArea().width()) / 90);
    const QList<TimeTick> ticks = timeTicks(m_fromMs, m_toMs, maxTicks, zone);
    for (int s = 0; s < SensorCount; ++s) {
        QChart *chart = m_views[s]->chart();
        auto *x = static_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).first());
        auto *y = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).first());
        // The old ticks have to go first, since append() ignores a label that exists already and
        // an end value that is not above the last one.
        for (const QString &label : x->categoriesLabels())
            x->remove(label);
        x->setStartValue(double(m_fromMs));
        QSet<QString> used;
        for (const TimeTick &tick : ticks) {
            // QCategoryAxis keys its ticks by label: one that repeats (a clock time on two
            // days) gets an invisible difference.
            QString label = tick.label;
            // If "00:00" comes up twice, the second gets one zero-width space and a third would
            // get two. They look alike but are different keys.
            while (used.contains(label))
                label += QChar(0x200B);
            used.insert(label);
            x->append(label, double(tick.ms));
        }
        x->setRange(double(m_fromMs), double(m_toMs));
        // With no points in any segment, lo stays above hi, and valueTicks() gets the pair in that
        // order.
        double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
        for (const QList<QPointF> &segment : m_shown.segments[s])
            for (const QPointF &p : segment) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
        // Readings that cannot be negative get no negative axis.
        const ValueTicks v = valueTicks(lo, hi, 5, Sensor(s) != Sensor::Temperature);
        y->setRange(v.min, v.max);
        y->setTickCount(v.tickCount());
    }
    m_zone->setText(timeZoneText());
    alignPlots();
}

void HistoryWindow::alignPlots()
{
    // The value labels differ in width ("1013", "21"), and so would the plots' left edges:
    // each chart gets what the widest labels need more as its left margin, so the four
    // time axes line up (and the marker is at one x on all of them). Worked out from the
    // labels, not from the plot areas, which follow new margins only at the next layout.
    std::array<double, SensorCount> widths{};
    double widest = 0;
    for (int s = 0; s < SensorCount; ++s) {
        const auto *y = static_cast<QValueAxis *>(m_views[s]->chart()->axes(Qt::Vertical).first());
        const QFontMetricsF metrics(y->labelsFont());
        // n ticks enclose n - 1 steps: 0 to 300 with 4 ticks gives labels 0, 100, 200 and 300. The
        // max() avoids a division by zero with a single tick.
        const double step = (y->max() - y->min()) / std::max(1, y->tickCount() - 1);
        for (int i = 0; i < y->tickCount(); ++i) {
            const QString label = QString::number(qint64(std::lround(y->min() + i * step)));
            widths[s] = std::max(widths[s], metrics.horizontalAdvance(label));
        }
        widest = std::max(widest, widths[s]);
    }
    for (int s = 0; s < SensorCount; ++s) {
        QMargins margins = ChartMargins;
        // If the widest labels take 28 pixels and this chart's take 14, its left margin becomes 4
        // + 14 = 18. The chart with the widest labels keeps 4.
        margins.setLeft(margins.left() + int(std::lround(widest - widths[s])));
        // Setting margins triggers a new layout, so it is done only when they differ.
        if (m_views[s]->chart()->margins() != margins)
            m_views[s]->chart()->setMargins(margins);
    }
}

// The free function of the same name needs its namespace here, because inside the class the plain
// name finds this member.
QString HistoryWindow::timeZoneText() const
{
    return tr("Times in local time, %1; the CSV export writes them in UTC.")
        .arg(zorvex::timeZoneText(m_fromMs, m_toMs, QTimeZone::systemTimeZone()));
}

// Each chart calls this at each paint, but painted() goes out once per applied answer: the first
// chart to paint clears the flag. While a newer request is open, nothing is reported.
void HistoryWindow::chartPainted()
{
    if (m_paintPending && m_appliedGeneration == m_generation) {
        m_paintPending = false;
        Q_EMIT painted();
    }
}

// Runs a local event loop, so the reader's answers and the paint events are still handled during
// the wait. Both the timeout and painted() end the loop, so the state is checked again to tell
// them apart.
bool HistoryWindow::waitPainted(int timeoutMs)
{
    if (!m_paintPending && m_appliedGeneration == m_generation)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &HistoryWindow::painted, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    return !m_paintPending && m_appliedGeneration == m_generation;
}

qsizetype HistoryWindow::pointCount() const
{
    qsizetype n = 0;
    for (const auto &segments : m_shown.segments)
        for (const QList<QPointF> &segment : segments)
            n += segment.size();
    return n;
}

// Commits are ignored for a hidden window, a range that does not follow the time, or another clock
// than the one shown. With no clock yet, the committing one is taken.
void HistoryWindow::followCommit(qint64 clockId)
{
    if (!live() || !isVisible() || (m_clockId && *m_clockId != clockId))
        return;
    if (!m_clockId)
        m_clockId = clockId;
    // The range moves on to now and the new rows are read; the readout stays.
    moveRange(m_range, true);
}

void HistoryWindow::readoutAt(qint64 timeMs)
{
    if (!m_clockId)
        return;
    m_markerMs = timeMs;
    // The marker moves on all charts at once; the values follow when the reader has looked them
    // up.
    for (HistoryChartView *view : m_views)
        view->viewport()->update();
    const quint64 generation = ++m_readoutGeneration;
    // The search reaches three pixel columns to each side, but at least 5 seconds. A day on 800
    // columns has 108,000 ms per column, so the reach is 324 seconds. For a 10-second span three
    // columns are only 36 ms, and the minimum applies.
    const qint64 column = std::max<qint64>(1, (m_toMs - m_fromMs) / columns());
    const qint64 reach = std::max<qint64>(3 * column, 5'000);
    const qint64 clock = *m_clockId;
    HistoryReader *reader = m_reader;
    QMetaObject::invokeMethod(m_reader, [this, reader, clock, timeMs, reach, generation] {
        // Moves overtaken while waiting here are not looked up.
        if (generation != m_readoutGeneration.load())
            return;
        const std::optional<SensorSample> s = reader->nearest(clock, timeMs, reach);
        QMetaObject::invokeMethod(this, [this, s, timeMs, generation] {
            if (generation != m_readoutGeneration)
                return; // the pointer moved on or left, or the range changed
            auto value = [](const std::optional<int> &v, const char *unit) {
                // A sensor without a value in this row shows a dash, so a missing reading is not
                // taken for 0.
                return v ? QString::number(*v) + tr(unit) : str("-");
            };
            m_readoutShowsValues = true;
            if (!s) {
                m_readout->setText(
                    tr("%1   no measurement here")
                        .arg(QDateTime::fromMSecsSinceEpoch(timeMs).toString(str("yyyy-MM-dd HH:mm:ss"))));
                return;
            }
            m_readout->setText(
                tr("%1   Light %2   Temperature %3   Humidity %4   Air pressure %5")
                    .arg(QDateTime::fromMSecsSinceEpoch(s->timeMs)
                             .toString(str("yyyy-MM-dd HH:mm:ss.zzz")),
                         value(s->light, QT_TR_NOOP(" of 255")), value(s->temperature, " \u00b0C"),
                         value(s->humidity, " %"), value(s->pressure, " hPa")));
        });
    });
}

void HistoryWindow::clearReadout()
{
    // Raised even when there is no marker, so a lookup still under way cannot write its values
    // after the pointer has left.
    ++m_readoutGeneration;
    if (m_markerMs) {
        m_markerMs.reset();
        for (HistoryChartView *view : m_views)
            view->viewport()->update();
    }
    // A message of an export stays until the next one.
    if (m_readoutShowsValues)
        m_readout->setText(tr(ReadoutHint));
    m_readoutShowsValues = false;
}

QString HistoryWindow::readoutText() const
{
    return m_readout->text();
}

QString HistoryWindow::noticeText() const
{
    return m_notice->text();
}

// The outcome arrives through exported(), after this call has returned. The range is the one shown
// at the time of the call; zooming later does not change what is written.
void HistoryWindow::exportCsv(const QString &name)
{
    const QString fileName = withSuffix(name, str("csv"));
    if (!m_clockId) {
        // Queued, so that this case also answers only after the caller has the control back, as a
        // real export does.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT exported(false); }, Qt::QueuedConnection);
        return;
    }
    const qint64 clock = *m_clockId, from = m_fromMs, to = m_toMs;
    HistoryReader *reader = m_reader;
    // Has to be cleared before the call is queued. A flag left over from the last cancelled export
    // would stop this one at its first write.
    m_cancelExport = false;
    m_exporting = true;
    m_exportCsvButton->setEnabled(false); // one export at a time: one flag cancels it
    m_cancelExportButton->show();
    m_readoutShowsValues = false;
    m_readout->setText(tr("Exporting to %1...").arg(fileName));
    // The export runs on the reader thread; the window goes on meanwhile. The answer comes
    // back to the window, which outlives the thread (its destructor cancels the export and
    // waits for the thread).
    QMetaObject::invokeMethod(m_reader, [this, reader, clock, from, to, fileName] {
        // The cancel flag goes in by reference, so a click during the export is seen at the next
        // write. Loads and lookups asked for meanwhile wait behind it, as the thread takes its
        // calls one by one.
        const qint64 rows = reader->exportCsv(clock, from, to, fileName, m_cancelExport);
        QMetaObject::invokeMethod(this, [this, rows, fileName] {
            m_exporting = false;
            m_exportCsvButton->setEnabled(true);
            m_cancelExportButton->hide();
            m_readoutShowsValues = false;
            m_readout->setText(rows >= 0 ? tr("%1 rows written to %2").arg(rows).arg(fileName)
                               : rows == HistoryReader::Cancelled
                                   ? tr("The export to %1 was cancelled.").arg(fileName)
                                   : tr("The export to %1 failed.").arg(fileName));
            // false stands for a cancelled export as well as a failed one; only the text tells
            // them apart.
            Q_EMIT exported(rows >= 0);
        });
    });
}

// Only raises the flag. The buttons return to normal when the reader thread has stopped and its
// answer arrives.
void HistoryWindow::cancelExport()
{
    if (m_exporting)
        m_cancelExport = true;
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    // Closed, the window shows no answer: an export under way stops and leaves no file.
    cancelExport();
    QWidget::closeEvent(event);
}

// Takes the charts as they are on screen, marker included, and puts a caption above them, so the
// image still says which clock and times it shows.
bool HistoryWindow::exportPng(const QString &name)
{
    const QString fileName = withSuffix(name, str("png"));
    const QString caption =
        exportCaption(clockIdentity(), m_fromMs, m_toMs, QTimeZone::systemTimeZone());
    const QPixmap charts = m_chartArea->grab();
    const QFontMetrics metrics(font());
    const int line = metrics.height() + 8;
    QImage image(charts.width(), charts.height() + line, QImage::Format_RGB32);
    image.setDevicePixelRatio(charts.devicePixelRatio());
    image.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(6, 0, int(charts.width() / charts.devicePixelRatio()) - 12, line),
                         Qt::AlignVCenter | Qt::AlignLeft, caption);
        painter.drawPixmap(0, line, charts);
    }
    // Stores the caption as text inside the PNG as well, so programs that read image metadata can
    // find it.
    image.setText(str("Description"), caption);
    return image.save(fileName, "PNG");
}

QString HistoryWindow::defaultFileName(const QString &suffix) const
{
    return defaultExportName(clockIdentity(), m_fromMs, m_toMs, QTimeZone::systemTimeZone(),
                             suffix);
}

// Looks the clock up in the rows of the last applied answer. With no clock, or one not among them,
// the identity is empty.
ClockIdentity HistoryWindow::clockIdentity() const
{
    for (const ClockRow &c : m_clockRows)
        if (m_clockId && c.id == *m_clockId)
            return c.identity;
    return {};
}

void HistoryWindow::exportCsvClicked()
{
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Export CSV (times in UTC)"), m_exportDir + u'/' + defaultFileName(str("csv")),
        tr("CSV files (*.csv)"));
    if (file.isEmpty())
        return;
    // The next dialog, for CSV or PNG, opens in the folder used last. It is kept only as long as
    // the window exists.
    m_exportDir = QFileInfo(file).absolutePath();
    exportCsv(file);
}

void HistoryWindow::exportPngClicked()
{
    const QString file = QFileDialog::getSaveFileName(
        this, tr("Export PNG"), m_exportDir + u'/' + defaultFileName(str("png")),
        tr("PNG images (*.png)"));
    if (file.isEmpty())
        return;
    m_exportDir = QFileInfo(file).absolutePath();
    if (!exportPng(file)) {
        m_readoutShowsValues = false;
        // exportPng() adds the suffix to its own copy of the name, so it is added here too and the
        // message names the file that was tried.
        m_readout->setText(
            tr("The image could not be written to %1.").arg(withSuffix(file, str("png"))));
    }
}

} // namespace zorvex
