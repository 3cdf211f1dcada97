// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Sensor history" window on databases of the documented schema: empty, one row, a gap,
// a spike in a long range; its ranges, the wheel and a dragged range; the readout; the CSV
// and PNG export; live rows while it shows the last day; opened from the panel's View menu
// with the port closed.

#include "filesizelimit.h"
#include "testmain.h"
#include "windowfixture.h"

#include "history/historyrecorder.h"
#include "history/historystore.h"
#include "ui/history/historyaxes.h"
#include "ui/history/historyhook.h"
#include "ui/history/historywindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QLabel>
#include <QRubberBand>
#include <QTimeZone>
#include <QDateTimeAxis>
#include <QWheelEvent>
#include <QDateTime>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QValueAxis>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

const ClockIdentity Clock{str("PZorvex clock base 16F88"), str("V3.09 simulated"), str("1d")};

// Rows every 1.2 s over [fromMs, toMs), light 100 + i % 20, except `spikeAt` (255).
void fill(const QString &path, qint64 fromMs, qint64 toMs, qint64 spikeAt = -1)
{
    HistoryStore store;
    QCOMPARE(store.open(path).state, HistoryStore::State::ReadWrite);
    const qint64 id = *store.clockId(Clock, fromMs);
    QList<SensorSample> batch;
    int i = 0;
    for (qint64 t = fromMs; t < toMs; t += 1200, ++i) {
        batch.append({t, t == spikeAt ? 255 : 100 + i % 20, 21, 45, 1013});
        if (batch.size() == 5000) {
            QVERIFY(store.write(id, batch));
            batch.clear();
        }
    }
    QVERIFY(store.write(id, batch));
}

double maxLight(const HistoryWindow &w)
{
    double hi = -1;
    for (const auto &segment : w.shown().segments[0])
        for (const QPointF &p : segment)
            hi = std::max(hi, p.y());
    return hi;
}

} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(str("history.sqlite")); }
    static qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void emptyDatabase_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no file yet") << false;
        QTest::newRow("file without rows") << true;
    }
    void emptyDatabase()
    {
        QFETCH(bool, fileExists);
        if (fileExists) {
            HistoryStore store;
            QCOMPARE(store.open(path()).state, HistoryStore::State::ReadWrite);
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.noticeText(), str("No measurements recorded yet."));
        QCOMPARE(w.pointCount(), 0);
        w.showRange(HistoryWindow::Range::Everything);
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.pointCount(), 0);
        QSignalSpy exported(&w, &HistoryWindow::exported);
        w.exportCsv(m_dir->filePath(str("out.csv")));
        QVERIFY(exported.wait(10000));
        QVERIFY(!exported[0][0].toBool());
        QVERIFY(w.exportPng(m_dir->filePath(str("out.png"))));
    }

    // The value axes label whole numbers, so their ticks fall on whole numbers, each label
    // once: with no rows (a range of 0 to 2 read "0 0 1 1 2") and with the test rows (light
    // 100 to 119, the others constant).
    void valueAxesTickOnWholeNumbers_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::newRow("no rows") << false;
        QTest::newRow("a day of rows") << true;
    }
    void valueAxesTickOnWholeNumbers()
    {
        QFETCH(bool, rows);
        if (rows)
            fill(path(), now() - 86'400'000, now());
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        for (int s = 0; s < 4; ++s) {
            auto *view = w.findChild<QChartView *>(str("Chart%1").arg(s));
            QVERIFY(view);
            auto *y = static_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).first());
            const double step = (y->max() - y->min()) / (y->tickCount() - 1);
            QVERIFY2(step >= 1 && step == std::floor(step) && y->min() == std::floor(y->min()),
                     qPrintable(str("Chart%1: %2 to %3 in %4 ticks").arg(s).arg(y->min()).arg(y->max())
                                    .arg(y->tickCount())));
        }
    }

    // The axes as a user reads them, on a day of rows: the time ticks on whole hours of the
    // local clock (not counted back from now), the values at 1, 2 or 5 times a power of ten,
    // the zone the charts are in named and the UTC of the CSV said, the light's scale told.
    void chartsReadable()
    {
        fill(path(), now() - 86'400'000, now());
        HistoryWindow w(path(), nullptr);
        w.resize(900, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.waitPainted(10000));
        for (int s = 0; s < SensorCount; ++s) {
            auto *view = w.findChild<QChartView *>(str("Chart%1").arg(s));
            QVERIFY(view);
            auto *x = qobject_cast<QCategoryAxis *>(view->chart()->axes(Qt::Horizontal).first());
            QVERIFY2(x, "the time axis places no ticks of its own");
            const QStringList labels = x->categoriesLabels();
            QVERIFY2(labels.size() >= 4, qPrintable(labels.join(str(", "))));
            for (const QString &label : labels) {
                const qint64 ms = qint64(x->endValue(label));
                const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
                QVERIFY2(t.time().minute() == 0 && t.time().second() == 0 && t.time().msec() == 0,
                         qPrintable(t.toString(Qt::ISODateWithMs)));
                QVERIFY(ms >= w.fromMs() && ms <= w.toMs());
            }
            auto *y = static_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).first());
            const double step = (y->max() - y->min()) / (y->tickCount() - 1);
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9
                         || std::abs(mantissa - 5) < 1e-9,
                     qPrintable(str("Chart%1 steps by %2").arg(s).arg(step)));
            QCOMPARE(std::fmod(y->min(), step), 0.0);
        }
        // One time axis: the plots line up (the widths of the value labels differ, "1013"
        // and "21"), so the marker is at one x on every chart.
        auto plotOf = [&w](int s) {
            return w.findChild<QChartView *>(str("Chart%1").arg(s))->chart()->plotArea();
        };
        // The margins take effect at the next layout.
        QTRY_VERIFY(std::abs(plotOf(1).left() - plotOf(0).left()) < 1);
        const QRectF first = plotOf(0);
        for (int s = 1; s < SensorCount; ++s) {
            const QRectF plot = w.findChild<QChartView *>(str("Chart%1").arg(s))->chart()->plotArea();
            QVERIFY2(std::abs(plot.left() - first.left()) < 1 && std::abs(plot.right() - first.right()) < 1,
                     qPrintable(str("Chart%1 plots %2 to %3, Chart0 %4 to %5")
                                    .arg(s).arg(plot.left()).arg(plot.right()).arg(first.left())
                                    .arg(first.right())));
        }
        auto *light = w.findChild<QChartView *>(str("Chart0"));
        QVERIFY2(light->chart()->title().contains(str("raw level, 0 to 255")),
                 qPrintable(light->chart()->title()));
        auto *zone = w.findChild<QLabel *>(str("TimeZone"));
        QVERIFY(zone && zone->isVisible());
        QCOMPARE(zone->text(),
                 str("Times in local time, %1; the CSV export writes them in UTC.")
                     .arg(timeZoneText(w.fromMs(), w.toMs(), QTimeZone::systemTimeZone())));
    }

    // The readout and the marker follow the pointer and go when it leaves the chart or the
    // range changes; an answer the reader gives after the pointer left is not shown.
    void readoutFollowsThePointer()
    {
        const qint64 t = now() - 600'000;
        {
            HistoryStore store;
            store.open(path());
            QVERIFY(store.write(*store.clockId(Clock, t), {{t, 140, -5, 45, 1013}}));
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        const QString hint = w.readoutText();
        auto *view = w.findChild<QChartView *>(str("Chart2"));
        QVERIFY(view);
        auto leave = [&view] {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(view, &event);
        };

        w.readoutAt(t);
        QCOMPARE(w.markerMs(), std::optional<qint64>(t));
        QTRY_VERIFY(w.readoutText().contains(str("Light 140 of 255")));
        leave();
        QCOMPARE(w.readoutText(), hint);
        QCOMPARE(w.markerMs(), std::nullopt);

        w.readoutAt(t);
        QTRY_VERIFY(w.readoutText().contains(str("Light 140")));
        w.showRange(HistoryWindow::Range::Hour);
        QCOMPARE(w.readoutText(), hint);
        QCOMPARE(w.markerMs(), std::nullopt);
        QVERIFY(w.waitPainted(10000));

        // The reader busy while the pointer passes over and leaves.
        auto *reader = w.findChild<QThread *>(str("history reader"));
        QSemaphore entered, gate, done;
        auto *busy = new QObject;
        busy->moveToThread(reader);
        QMetaObject::invokeMethod(busy, [&entered, &gate] {
            entered.release();
            gate.acquire();
        });
        entered.acquire();
        w.readoutAt(t);
        leave();
        QMetaObject::invokeMethod(busy, [busy, &done] {
            done.release();
            busy->deleteLater();
        });
        gate.release();
        done.acquire(); // the reader has looked the time up (if it did) and answered
        QCoreApplication::processEvents();
        QCOMPARE(w.readoutText(), hint);
    }

    // The band a drag draws covers the plot, not the chart's title above it.
    void dragBandBelowTheTitle()
    {
        fill(path(), now() - 3'600'000, now());
        HistoryWindow w(path(), nullptr);
        w.resize(900, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.waitPainted(10000));
        auto *view = w.findChild<QChartView *>(str("Chart1"));
        const QRectF plot = view->chart()->plotArea();
        const int y = int(plot.center().y());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(int(plot.left()) + 20, y));
        QTest::mouseMove(view->viewport(), QPoint(int(plot.left()) + 200, y));
        auto *band = view->findChild<QRubberBand *>();
        QVERIFY(band && band->isVisible());
        const QRect r = band->geometry();
        QVERIFY2(r.top() >= plot.top() - 1 && r.bottom() <= plot.bottom() + 1,
                 qPrintable(str("band %1 to %2, plot %3 to %4")
                                .arg(r.top()).arg(r.bottom()).arg(plot.top()).arg(plot.bottom())));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(int(plot.left()) + 200, y));
    }

    // The exports: a name offered from the clock and the range, the extension added to a name
    // typed without one, and the image saying which clock, range and time zone it shows.
    void exportNamesAndCaption()
    {
        const qint64 t = now() - 600'000;
        {
            HistoryStore store;
            store.open(path());
            QVERIFY(store.write(*store.clockId(Clock, t), {{t, 140, -5, 45, 1013}}));
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        const QTimeZone zone = QTimeZone::systemTimeZone();
        QCOMPARE(w.defaultFileName(str("csv")),
                 defaultExportName(Clock, w.fromMs(), w.toMs(), zone, str("csv")));
        QVERIFY(w.defaultFileName(str("csv")).startsWith(str("zorvex-1d_")));

        QVERIFY(w.exportPng(m_dir->filePath(str("charts"))));
        const QImage image(m_dir->filePath(str("charts.png")));
        QVERIFY(!image.isNull());
        const QString caption = exportCaption(Clock, w.fromMs(), w.toMs(), zone);
        QCOMPARE(image.text(str("Description")), caption);
        QVERIFY(caption.contains(Clock.device) && caption.contains(timeZoneText(w.fromMs(), w.toMs(), zone)));

        QSignalSpy exported(&w, &HistoryWindow::exported);
        w.exportCsv(m_dir->filePath(str("rows")));
        QVERIFY(exported.wait(10000));
        QVERIFY(exported[0][0].toBool());
        QCOMPARE(contents(m_dir->filePath(str("rows.csv"))).count('\n'), 2);
    }

    // The export buttons: the dialog offers the clock's and the range's name; a name typed
    // without an extension gets it; the readout tells what became of it.
    void exportButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("CSV") << str("ExportCsvButton") << str("csv");
        QTest::newRow("PNG") << str("ExportPngButton") << str("png");
    }
    void exportButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, suffix);
        const qint64 t = now() - 600'000;
        {
            HistoryStore store;
            store.open(path());
            QVERIFY(store.write(*store.clockId(Clock, t), {{t, 140, -5, 45, 1013}}));
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        QString offered;
        const QString typed = m_dir->filePath(str("typed"));
        QTimer::singleShot(0, &w, [&offered, &typed] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(typed);
            static_cast<QDialog *>(dialog)->accept();
        });
        QSignalSpy exported(&w, &HistoryWindow::exported);
        auto *b = w.findChild<QPushButton *>(button);
        QVERIFY(b);
        b->click();
        QCOMPARE(QFileInfo(offered).fileName(), w.defaultFileName(suffix));
        if (suffix == str("csv")) {
            QVERIFY(exported.wait(10000));
            QCOMPARE(w.readoutText(), str("1 rows written to %1.csv").arg(typed));
        } else {
            QVERIFY2(!w.readoutText().contains(str("could not")), qPrintable(w.readoutText()));
        }
        QVERIFY(QFile::exists(typed + u'.' + suffix));
    }

    // One row: one point in each chart, the readout shows its values, the CSV holds it.
    void oneRow()
    {
        const qint64 t = now() - 600'000;
        {
            HistoryStore store;
            store.open(path());
            QVERIFY(store.write(*store.clockId(Clock, t), {{t, 140, -5, 45, std::nullopt}}));
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.noticeText(), QString());
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(w.shown().segments[s].size(), 1);
            QCOMPARE(w.shown().segments[s].first().size(), 1);
        }
        QCOMPARE(w.shown().segments[3].size(), 0); // no pressure in that reply
        QCOMPARE(w.shown().segments[1].first().first().y(), -5.0);
        QCOMPARE(w.shown().segments[1].first().first().x(), double(t));
        w.readoutAt(t + 800);
        QTRY_VERIFY(w.readoutText().contains(str("Light 140")));
        QVERIFY(w.readoutText().contains(QString::fromUtf8("Temperature -5 \u00b0C")));
        QVERIFY(w.readoutText().contains(str("Air pressure -")));
        const QString csv = m_dir->filePath(str("out.csv"));
        QSignalSpy exported(&w, &HistoryWindow::exported);
        bool handled = false;
        QTimer::singleShot(0, &w, [&handled] { handled = true; });
        w.exportCsv(csv);
        QVERIFY(!handled); // it returned at once: no event was handled inside it
        QVERIFY(exported.wait(10000));
        QVERIFY(exported[0][0].toBool());
        QCOMPARE(w.readoutText(), str("1 rows written to %1").arg(csv));
        QCOMPARE(contents(csv), QByteArray("time,light,temperature_c,humidity_pct,pressure_hpa\r\n")
                                    + isoUtcMs(t).toLatin1() + ",140,-5,45,\r\n");
        const QString png = m_dir->filePath(str("out.png"));
        QVERIFY(w.exportPng(png));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.height() > 200);
    }

    // An export asked for while the program is ending (after Exit, before the event loop
    // returns) still writes its file and reports it once, after the caller has gone on.
    void exportWhileQuitting()
    {
        const qint64 t = now() - 600'000;
        {
            HistoryStore store;
            store.open(path());
            QVERIFY(store.write(*store.clockId(Clock, t), {{t, 140, -5, 45, 1013}}));
        }
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        const QString csv = m_dir->filePath(str("out.csv"));
        QSignalSpy exported(&w, &HistoryWindow::exported);
        QTimer::singleShot(0, &w, [&w, csv] {
            QCoreApplication::exit(0);
            w.exportCsv(csv);
        });
        QApplication::exec();
        QVERIFY(exported.count() == 1 || exported.wait(10000));
        QCOMPARE(exported.count(), 1);
        QVERIFY(exported[0][0].toBool());
        QCOMPARE(w.readoutText(), str("1 rows written to %1").arg(csv));
        QCOMPARE(contents(csv).count('\n'), 2);
    }

    // An export still running when it is cancelled (the button) or the window is closed
    // stops at its next batch and leaves no file behind: no partial CSV, no temporary file,
    // and a file of that name from before as it was. The reader is held busy so that the
    // export is asked for before the window is closed and runs after.
    void exportCancelled_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::addColumn<bool>("fileBefore");
        QTest::newRow("cancel button") << false << false;
        QTest::newRow("window closed") << true << false;
        QTest::newRow("window closed, earlier file kept") << true << true;
    }
    void exportCancelled()
    {
        QFETCH(bool, closeWindow);
        QFETCH(bool, fileBefore);
        const qint64 end = now();
        fill(path(), end - 3'600'000, end);
        const QString csv = m_dir->filePath(str("out.csv"));
        if (fileBefore) {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier\r\n");
        }
        auto *w = new HistoryWindow(path(), nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<HistoryWindow> alive(w);
        w->show();
        QVERIFY(w->waitPainted(10000));
        auto *reader = w->findChild<QThread *>(str("history reader"));
        QVERIFY(reader);
        QSemaphore entered, gate;
        auto *busy = new QObject;
        busy->moveToThread(reader);
        QMetaObject::invokeMethod(busy, [busy, &entered, &gate] {
            entered.release();
            gate.acquire();
            busy->deleteLater();
        });
        entered.acquire();
        QSignalSpy exported(w, &HistoryWindow::exported);
        w->exportCsv(csv);
        auto *cancel = w->findChild<QAbstractButton *>(str("CancelExportButton"));
        QVERIFY(cancel);
        QVERIFY(cancel->isVisible());
        if (closeWindow) {
            w->close();
            gate.release();
            QTRY_VERIFY_WITH_TIMEOUT(!alive, 10000);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
            gate.release();
            QVERIFY(exported.wait(10000));
            QVERIFY(!exported[0][0].toBool());
            QCOMPARE(w->readoutText(), str("The export to %1 was cancelled.").arg(csv));
            QVERIFY(!cancel->isVisible());
            delete w;
        }
        if (fileBefore)
            QCOMPARE(contents(csv), QByteArray("earlier\r\n"));
        else
            QVERIFY2(!QFile::exists(csv), contents(csv).left(80).constData());
        QCOMPARE(QDir(m_dir->path()).entryList({str("out*")}, QDir::Files),
                 fileBefore ? QStringList{str("out.csv")} : QStringList());
    }

    // Two hours without rows in the last day: every chart draws two lines.
    void gapIsAGap()
    {
        const qint64 end = now();
        fill(path(), end - 10 * 3'600'000, end - 6 * 3'600'000);
        fill(path(), end - 4 * 3'600'000, end - 60'000);
        HistoryWindow w(path(), nullptr);
        w.show();
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.range(), HistoryWindow::Range::Day);
        for (int s = 0; s < SensorCount; ++s)
            QCOMPARE(w.shown().segments[s].size(), 2);
        w.showRange(HistoryWindow::Range::Hour);
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.toMs() - w.fromMs(), 3'600'000);
        QCOMPARE(w.shown().segments[0].size(), 1);
        QVERIFY(w.pointCount() > 4 * 500); // a point or two per column
    }

    // A one-row spike in ten days stays the maximum of the 30-day and the everything view,
    // which draw from the rollups; the CSV of the range holds every row.
    void spikeInLongRange()
    {
        const qint64 end = now() - 1000;
        const qint64 start = end - 10 * 86'400'000LL;
        const qint64 spike = start + 1200 * 333'333;
        fill(path(), start, end, spike);
        HistoryWindow w(path(), nullptr);
        w.show();
        for (HistoryWindow::Range range :
             {HistoryWindow::Range::Month, HistoryWindow::Range::Everything}) {
            w.showRange(range);
            QVERIFY(w.waitPainted(10000));
            QCOMPARE(maxLight(w), 255.0);
            QVERIFY(w.pointCount() < 4 * 4000);
        }
        const QString csv = m_dir->filePath(str("all.csv"));
        QSignalSpy exported(&w, &HistoryWindow::exported);
        w.exportCsv(csv);
        QVERIFY(exported.wait(10000));
        QVERIFY(exported[0][0].toBool());
        const QByteArray text = contents(csv);
        QCOMPARE(text.count('\n'), 1 + (end - start + 1199) / 1200);
        QVERIFY(text.contains(isoUtcMs(spike).toLatin1() + ",255,"));
    }

    // The wheel zooms around the pointer, a drag with the left button chooses a range, and
    // the other charts follow the same axis.
    void wheelAndDrag()
    {
        const qint64 end = now();
        fill(path(), end - 86'400'000, end);
        HistoryWindow w(path(), nullptr);
        w.resize(900, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.waitPainted(10000));
        auto *view = w.findChild<QChartView *>(str("Chart1"));
        QVERIFY(view);
        const QRectF plot = view->chart()->plotArea();
        const qint64 span = w.toMs() - w.fromMs();
        const QPoint middle(int(plot.center().x()), int(plot.center().y()));
        QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(w.range(), HistoryWindow::Range::Custom);
        QVERIFY(std::abs(double(w.toMs() - w.fromMs()) - 0.8 * double(span)) < 0.01 * double(span));
        QVERIFY(w.waitPainted(10000));

        const qint64 from = w.fromMs(), to = w.toMs();
        const int left = int(plot.left() + plot.width() * 0.25);
        const int right = int(plot.left() + plot.width() * 0.75);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(left, middle.y()));
        QTest::mouseMove(view->viewport(), QPoint(right, middle.y()));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(right, middle.y()));
        const double quarter = double(to - from) / 4;
        QVERIFY(std::abs(double(w.fromMs() - from) - quarter) < 0.01 * double(to - from));
        QVERIFY(std::abs(double(to - w.toMs()) - quarter) < 0.01 * double(to - from));
        QVERIFY(w.waitPainted(10000));
        for (const char *name : {"Chart0", "Chart2", "Chart3"}) {
            auto *other = w.findChild<QChartView *>(str(name));
            auto *axis = other->chart()->axes(Qt::Horizontal).first();
            QCOMPARE(qint64(static_cast<QValueAxis *>(axis)->min()), w.fromMs());
        }
    }

    // Wheel steps that come faster than the reader answers: only the newest range is read,
    // the steps overtaken while the reader was busy are dropped before reading.
    void wheelStepsWhileReading()
    {
        const qint64 end = now();
        fill(path(), end - 86'400'000, end);
        HistoryWindow w(path(), nullptr);
        w.resize(900, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.waitPainted(10000));
        const qsizetype answered = w.loadsAnswered();
        auto *view = w.findChild<QChartView *>(str("Chart1"));
        auto *reader = w.findChild<QThread *>(str("history reader"));
        QVERIFY(view && reader);

        // The reader is kept busy while the steps come.
        QSemaphore entered, gate;
        auto *busy = new QObject;
        busy->moveToThread(reader);
        QMetaObject::invokeMethod(busy, [busy, &entered, &gate] {
            entered.release();
            gate.acquire();
            busy->deleteLater();
        });
        entered.acquire();
        const QPointF middle = view->chart()->plotArea().center();
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(),
                              QPoint(0, i % 2 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        }
        const qint64 from = w.fromMs(), to = w.toMs();
        gate.release();
        QVERIFY(w.waitPainted(10000));
        QCOMPARE(w.loadsAnswered(), answered + 1);
        QCOMPARE(w.range(), HistoryWindow::Range::Custom);
        QCOMPARE(w.fromMs(), from);
        QCOMPARE(w.toMs(), to);
        QVERIFY(w.pointCount() > 0);
    }

    // Opened from the View menu with the port closed: the history is shown; opened while
    // recording the last day, new rows appear as they are committed.
    void fromThePanelAndLive()
    {
        WindowFixture panel;
        const QString db = m_dir->filePath(str("zorvex-clock/history.sqlite"));
        HistoryHook hook(panel.form(), db, m_dir->filePath(str("panel.conf")));
        QSignalSpy opened(&hook.recorder(), &HistoryRecorder::opened);
        QVERIFY(opened.wait(5000));
        hook.historyAction()->trigger();
        QVERIFY(hook.window());
        QVERIFY(hook.window()->isVisible());
        QVERIFY(hook.window()->waitPainted(10000));
        QCOMPARE(hook.window()->noticeText(), str("No measurements recorded yet."));
        QVERIFY(panel->isEnabled()); // the main window stays usable

        panel.clickOpen();
        panel.reply("PZorvex clock base");
        panel.reply("V3.09 simulated");
        panel.reply("O001d88");
        panel.reply("Z");
        // Committed by the recorder's own batch, within the minute whose rollup row is made
        // only when it ends: the rows show at once all the same.
        panel.reply("\\8c152d03f5");
        QTRY_COMPARE_WITH_TIMEOUT(hook.window()->pointCount(), 4, 5000);
        QCOMPARE(hook.window()->noticeText(), QString());
        panel.reply("\\8d152d03f5"); // light 141: the light chart's column spans 140 to 141
        QTRY_COMPARE_WITH_TIMEOUT(hook.window()->pointCount(), 5, 5000);
        panel.clickOpen(); // close
        hook.window()->close();
        QTRY_VERIFY(!hook.window());
    }

    // Exit on the panel with "Sensor history" open: the panel was the last window that counts,
    // so the program ends (the history window does not keep it running on its own).
    void exitWithTheHistoryOpen()
    {
        WindowFixture panel;
        HistoryHook hook(panel.form(), m_dir->filePath(str("zorvex-clock/history.sqlite")),
                         m_dir->filePath(str("panel.conf")));
        panel->show();
        hook.historyAction()->trigger();
        QVERIFY(hook.window() && hook.window()->isVisible());
        // Qt emits lastWindowClosed only inside QApplication::exec(), so Exit runs there; the
        // automatic quit is left off so that no quit reaches the tests that follow.
        const bool quits = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        QSignalSpy last(qApp, &QGuiApplication::lastWindowClosed);
        QTimer::singleShot(0, &panel.form(), [&panel] {
            panel->ExitMenuItem->trigger();
            QCoreApplication::exit(0);
        });
        QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(quits);
        QCOMPARE(last.count(), 1);
        QVERIFY(!panel->isVisible());
    }
};

ZORVEX_TEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
