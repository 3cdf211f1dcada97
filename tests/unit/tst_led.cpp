// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lamps: TLED and TLEDLabel, their shared strip, their geometry and how they paint.

#include "ui/led.h"

#include "testmain.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorvex;


namespace {

// Checks the lamps by painting them into images and comparing pixels with cells of the shared
// strip, and by counting signals and paint events. Helpers supply backgrounds with known colours,
// find drawn pixels and compare a lamp with its cell. Grabbed images are converted to one 32-bit
// format, so pixel values can be compared directly. The strip exists only while at least one lamp
// does, so tests that read it first create a lamp, and a lamp left over from another test would
// upset the lifetime check.
QImage grabbed(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rectangle holding every pixel of img, inside area, that differs from background.
QRect inkBounds(const QImage &img, const QRect &area, QRgb background)
{
    // Starts as a null rectangle, which the union ignores, and stays null when no pixel differs.
    QRect ink;
    // QRect::bottom() and right() name the last row and column inside, hence the inclusive loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether the 12 x 13 lamp in img at topLeft is exactly the strip's cell on background.
bool lampAt(const QImage &img, QPoint topLeft, bool lit, TLEDColor color,
            const QColor &background)
{
    // The cell already has its transparent pixels replaced by the background. Its alpha is forced
    // to opaque in the comparison because the grabbed format reads as opaque. The lamp must lie
    // fully inside img.
    const QImage cell = TLEDBitmap::instance()->cell(lit, color, background);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (img.pixel(topLeft + QPoint(x, y)) != (cell.pixel(x, y) | 0xff000000u))
                return false;
    return true;
}

bool roughly(QColor a, QColor b)
{
    // A channel may differ by up to 47, well below the 127 between 0x80 and 0xff, so dark and lit
    // shades stay distinct.
    return qAbs(a.red() - b.red()) < 48 && qAbs(a.green() - b.green()) < 48 &&
           qAbs(a.blue() - b.blue()) < 48;
}

// A panel that paints a pattern of its own over its background.
class PaintedPanel : public QWidget
{
public:
    using QWidget::QWidget;
    static constexpr QRgb Pattern = 0xffff00ff;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Covers the whole widget while the palette keeps another Window colour, so a test can
        // tell the parent's drawing from its background colour.
        p.fillRect(rect(), QColor::fromRgb(Pattern));
    }
};

// Records the paint events a widget receives.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *w)
        : QObject(w)
    {
        // The recorder is a child of the watched widget and is deleted with it.
        w->installEventFilter(this);
    }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(e)->region());
        // The event is passed on, so the widget still paints as usual.
        return false;
    }
};

// Returns a widget without a parent, which the caller must delete; the tests hold it in a
// unique_ptr.
QWidget *panel(QColor background)
{
    auto *w = new QWidget;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, background);
    w->setPalette(pal);
    // Makes the widget fill itself with its Window colour before it paints.
    w->setAutoFillBackground(true);
    w->resize(200, 80);
    return w;
}

} // namespace

class TestLed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void litTwiceCallsOnce();
    void colorChange();
    void enabledChangeCalls();
    void ledSizeIsFixed();
    void labelSizeIsFree();
    void labelRects_data();
    void labelRects();
    void labelRectsFollowResizeAndAlignment();
    void transparentShowsParent();
    void lampTakesParentBackground();
    void strip();
    void stripRows_data();
    void stripRows();
    void stripLifetime();
    void changeRepaintsOnlyTheLamp_data();
    void changeRepaintsOnlyTheLamp();
};

void TestLed::litTwiceCallsOnce()
{
    TLED led;
    QSignalSpy spy(&led, &TLED::OnChangeState);
    led.setLit(true);
    led.setLit(true);
    QCOMPARE(spy.size(), 1);
    // The signal carries the lamp that changed, as a QObject pointer.
    QCOMPARE(spy.at(0).at(0).value<QObject *>(), &led);
    QVERIFY(led.lit());
    led.setLit(false);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(led.property("Lit").toBool(), false);
}

void TestLed::colorChange()
{
    TLED led;
    QCOMPARE(led.color(), int(lcRed));
    QSignalSpy spy(&led, &TLED::OnChangeState);
    led.setColor(lcGreen);
    // Setting the same colour again must not signal.
    led.setColor(lcGreen);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(led.color(), int(lcGreen));
    // No row of the strip belongs to other values (row 6 is the bare rim).
    led.setColor(6);
    led.setColor(-1);
    QCOMPARE(led.color(), int(lcGreen));
    QCOMPARE(spy.size(), 1);
}

void TestLed::enabledChangeCalls()
{
    TLEDLabel label;
    // The label inherits the signal from TLED, so the base class pointer works for both kinds of
    // lamp.
    QSignalSpy spy(&label, &TLED::OnChangeState);
    label.setEnabled(false);
    QCOMPARE(spy.size(), 1);
    label.setEnabled(true);
    QCOMPARE(spy.size(), 2);
}

void TestLed::ledSizeIsFixed()
{
    QWidget host;
    auto *led = new TLED(&host);
    QCOMPARE(led->size(), QSize(12, 13));
    // The size must hold both before the widget is shown, as here, and afterwards, below.
    led->resize(20, 20);
    QCOMPARE(led->size(), QSize(12, 13));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // One dimension is too large and the other too small; both are corrected while the position 5,
    // 6 is kept.
    led->setGeometry(5, 6, 30, 3);
    QCOMPARE(led->geometry(), QRect(5, 6, 12, 13));
    led->move(40, 41);
    QCOMPARE(led->geometry(), QRect(40, 41, 12, 13));
}

void TestLed::labelSizeIsFree()
{
    TLEDLabel label;
    QCOMPARE(label.size(), QSize(97, 17));
    QCOMPARE(label.alignment(), int(caRight));
    QVERIFY(!label.transparent());
    QVERIFY(label.caption().isEmpty());
    label.resize(150, 40);
    QCOMPARE(label.size(), QSize(150, 40));
}

// Rectangles as left, top, right, bottom with right and bottom outside, as in the table of
// the lamp widgets; the drawing must put the lamp there and the caption only inside its own.
void TestLed::labelRects_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("lamp");
    QTest::addColumn<QRect>("caption");
    // Turns edges with right and bottom outside into a QRect: 0, 2, 12, 15 becomes a 12 x 13
    // rectangle at 0, 2.
    auto r = [](int l, int t, int rt, int b) { return QRect(l, t, rt - l, b - t); };
    // The lamp is centred vertically, (17 - 13) / 2 = 2, and the caption starts 3 pixels after it,
    // at 12 + 3 = 15.
    QTest::newRow("caRight 97x17") << int(caRight) << QSize(97, 17) << r(0, 2, 12, 15)
                                   << r(15, 0, 97, 17);
    // Mirrored: the lamp starts at 97 - 12 = 85 and the caption ends 3 pixels before it, at 82.
    QTest::newRow("caLeft 97x17") << int(caLeft) << QSize(97, 17) << r(85, 2, 97, 15)
                                  << r(0, 0, 82, 17);
    // caTop puts the caption above: the lamp is at (97 - 12) / 2 = 42 across and 40 - 13 = 27
    // down, and the caption ends at 24.
    QTest::newRow("caTop 97x40") << int(caTop) << QSize(97, 40) << r(42, 27, 54, 40)
                                 << r(0, 0, 97, 24);
    QTest::newRow("caBottom 97x40") << int(caBottom) << QSize(97, 40) << r(42, 0, 54, 13)
                                    << r(0, 16, 97, 40);
    // (10 - 13) / 2 truncates toward zero: -1, not -2.
    QTest::newRow("caRight lower than the lamp") << int(caRight) << QSize(60, 10)
                                                 << r(0, -1, 12, 12) << r(15, 0, 60, 10);
    // (61 - 12) / 2 is 24 after truncation, so the spare pixel goes to the right of the lamp.
    QTest::newRow("caTop odd width") << int(caTop) << QSize(61, 30) << r(24, 17, 36, 30)
                                     << r(0, 0, 61, 14);
}

void TestLed::labelRects()
{
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    QFETCH(QRect, lamp);
    QFETCH(QRect, caption);

    std::unique_ptr<QWidget> host(panel(QColor(0x40, 0x60, 0x20)));
    auto *label = new TLEDLabel(host.get());
    label->setAlignment(alignment);
    label->resize(size);
    label->setCaption(QStringLiteral("WMWMWMWMWMWMWMWMWMWMWM")); // longer than any rectangle
    label->setLit(true);
    QCOMPARE(label->lampRect(), lamp);
    QCOMPARE(label->captionRect(), caption);

    const QImage img = grabbed(label);
    const QColor background = host->palette().color(QPalette::Window);
    // A lamp that starts above the widget is cut off, and reading its cell would go outside the
    // image.
    if (lamp.top() >= 0)
        QVERIFY(lampAt(img, lamp.topLeft(), true, lcRed, background));
    // Ink outside the lamp lies within the caption rectangle, and there is some.
    QImage masked = img;
    // The temporary painter is gone at the end of the statement, so drawing has finished before
    // masked is read. Drawing on the copy leaves img unchanged.
    QPainter(&masked).fillRect(lamp, background);
    const QRect ink = inkBounds(masked, masked.rect(), background.rgb());
    QVERIFY(!ink.isEmpty());
    QVERIFY2(caption.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                   .arg(ink.x()).arg(ink.y())
                                                   .arg(ink.width()).arg(ink.height())));

    const QFontMetrics fm(label->font());
    switch (alignment) {
    case caLeft:
    case caRight:
        // From the left edge of the caption rectangle on, vertically centred.
        QVERIFY(ink.left() - caption.left() <= 2);
        // Top plus bottom is twice the centre, so a difference of 4 allows the centre to be off by
        // 2 pixels.
        QVERIFY(qAbs((ink.top() + ink.bottom()) - (caption.top() + caption.bottom())) <= 4);
        break;
    case caTop:
        // At the bottom of its rectangle, which ends 3 pixels above the lamp.
        QCOMPARE(caption.bottom() + 1, lamp.top() - 3);
        // The caption is all capitals without descenders, so its ink ends about one descent above
        // the bottom.
        QVERIFY(ink.bottom() >= caption.bottom() - fm.descent() - 2);
        break;
    case caBottom:
        QCOMPARE(caption.top(), lamp.bottom() + 1 + 3);
        // Capitals begin below the top of the line by the ascent less the cap height.
        QVERIFY(ink.top() <= caption.top() + fm.ascent() - fm.capHeight() + 2);
        break;
    }
}

void TestLed::labelRectsFollowResizeAndAlignment()
{
    QWidget host;
    auto *label = new TLEDLabel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The lamp is centred at (40 - 13) / 2 = 13.
    label->setGeometry(3, 4, 97, 40);
    QCOMPARE(label->lampRect(), QRect(0, 13, 12, 13));
    label->setAlignment(caTop);
    QCOMPARE(label->lampRect(), QRect(42, 27, 12, 13));
    // Now (50 - 12) / 2 = 19 and 20 - 13 = 7, which leaves 7 - 3 = 4 rows for the caption.
    label->resize(50, 20);
    QCOMPARE(label->lampRect(), QRect(19, 7, 12, 13));
    QCOMPARE(label->captionRect(), QRect(0, 0, 50, 4));
    label->setAlignment(7); // no such alignment
    QCOMPARE(label->alignment(), int(caTop));
}

void TestLed::transparentShowsParent()
{
    const QColor background(0x20, 0x40, 0x60);
    PaintedPanel host;
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, background);
    host.setPalette(pal);
    host.resize(150, 50);
    auto *label = new TLEDLabel(&host);
    label->move(10, 10);
    label->setTransparent(true);

    // The host is grabbed, not the label, so that the parent's drawing beneath the label is in the
    // picture.
    QImage img = grabbed(&host);
    // Beside the lamp the parent's own drawing shows through...
    QCOMPARE(img.pixel(10 + 50, 10 + 8), PaintedPanel::Pattern);
    // Column 13 lies in the gap between the lamp, which ends at 11, and the caption, which starts
    // at 15.
    QCOMPARE(img.pixel(10 + 13, 10 + 8), PaintedPanel::Pattern);
    // ...while the lamp's transparent pixels show the parent's background colour.
    QVERIFY(lampAt(img, QPoint(10, 12), false, lcRed, background));
    QCOMPARE(QColor(img.pixel(10, 12)), background);

    label->setTransparent(false);
    img = grabbed(&host);
    QCOMPARE(QColor(img.pixel(10 + 50, 10 + 8)), background);
    QCOMPARE(QColor(img.pixel(10 + 13, 10 + 8)), background);
    // Outside the label the parent's pattern is untouched.
    QCOMPARE(img.pixel(5, 5), PaintedPanel::Pattern);
}

void TestLed::lampTakesParentBackground()
{
    std::unique_ptr<QWidget> host(panel(QColor(0x33, 0x66, 0x99)));
    auto *led = new TLED(host.get());
    led->setColor(lcBlue);
    led->setLit(true);

    QImage img = grabbed(led);
    QCOMPARE(QColor(img.pixel(0, 0)), QColor(0x33, 0x66, 0x99));
    // Opposite corners of the cell lie outside the round lamp, so both show the parent's colour.
    QCOMPARE(QColor(img.pixel(11, 12)), QColor(0x33, 0x66, 0x99));
    QVERIFY(lampAt(img, QPoint(0, 0), true, lcBlue, QColor(0x33, 0x66, 0x99)));
    QVERIFY(roughly(img.pixel(7, 7), Qt::cyan));

    // The parent changes its colour: the lamp follows.
    QPalette pal = host->palette();
    pal.setColor(QPalette::Window, QColor(0x99, 0x66, 0x33));
    host->setPalette(pal);
    img = grabbed(led);
    QCOMPARE(QColor(img.pixel(0, 0)), QColor(0x99, 0x66, 0x33));
    QVERIFY(roughly(img.pixel(7, 7), Qt::cyan));
}

void TestLed::strip()
{
    // Not used directly, but without a living lamp instance() returns null.
    TLED led;
    const TLEDBitmap *bitmap = TLEDBitmap::instance();
    QVERIFY(bitmap);
    const QImage &s = bitmap->strip();
    // Two columns of 12 pixels, dark and lit, by seven rows of 13.
    QCOMPARE(s.size(), QSize(24, 91));
    QSet<QRgb> colours;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            colours.insert(s.pixel(x, y));
    QVERIFY(colours.size() <= 16);
    QCOMPARE(bitmap->transparentColor(), s.pixelColor(0, 90));
    // Row 6 is a bare rim: its inside is transparent, in both columns.
    QCOMPARE(s.pixelColor(6, 6 * 13 + 6), bitmap->transparentColor());
    // Column 18 is 12 + 6, the same spot as the line above but in the second column.
    QCOMPARE(s.pixelColor(18, 6 * 13 + 6), bitmap->transparentColor());
    QVERIFY(s.pixelColor(0, 6 * 13 + 6) != bitmap->transparentColor());
}

void TestLed::stripRows_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("lit");
    QTest::newRow("lcRed") << int(lcRed) << QColor(0x80, 0, 0) << QColor(0xff, 0, 0);
    QTest::newRow("lcGreen") << int(lcGreen) << QColor(0, 0x80, 0) << QColor(0, 0xff, 0);
    QTest::newRow("lcYellow") << int(lcYellow) << QColor(0x80, 0x80, 0) << QColor(0xff, 0xff, 0);
    // Lit blue is cyan, not a brighter shade of the dark colour as in the other rows.
    QTest::newRow("lcBlue") << int(lcBlue) << QColor(0, 0, 0x80) << QColor(0, 0xff, 0xff);
    QTest::newRow("lcPurple") << int(lcPurple) << QColor(0x80, 0, 0x80) << QColor(0xff, 0, 0xff);
    QTest::newRow("lcWhite") << int(lcWhite) << QColor(0x80, 0x80, 0x80) << QColor(0xff, 0xff, 0xff);
}

void TestLed::stripRows()
{
    QFETCH(int, color);
    QFETCH(QColor, dark);
    QFETCH(QColor, lit);
    TLED led;
    const TLEDBitmap *bitmap = TLEDBitmap::instance();
    // A colour that none of the rim checks look for, so a corner showing it must have been
    // transparent.
    const QColor background(1, 2, 3);
    const QImage off = bitmap->cell(false, TLEDColor(color), background);
    const QImage on = bitmap->cell(true, TLEDColor(color), background);
    QCOMPARE(off.size(), QSize(12, 13));
    QVERIFY(off != on);
    QVERIFY(roughly(off.pixel(7, 7), dark));
    QVERIFY(roughly(on.pixel(7, 7), lit));
    // Round: the corners are background; the rim holds black, grey and white.
    for (const QImage &cell : {off, on}) {
        QCOMPARE(QColor(cell.pixel(0, 0)), background);
        QCOMPARE(QColor(cell.pixel(11, 0)), background);
        QCOMPARE(QColor(cell.pixel(0, 12)), background);
        QSet<QRgb> rim;
        // Row 6 and column 6 cross the rim on all four sides, which is enough to meet its three
        // shades.
        for (int x = 0; x < 12; ++x)
            rim.insert(cell.pixel(x, 6) | 0xff000000u);
        for (int y = 0; y < 13; ++y)
            rim.insert(cell.pixel(6, y) | 0xff000000u);
        QVERIFY(rim.contains(0xff000000u));
        QVERIFY(rim.contains(0xff808080u));
        QVERIFY(rim.contains(0xffffffffu));
    }
}

void TestLed::stripLifetime()
{
    // Holds only if every lamp made by earlier tests has been destroyed.
    QVERIFY(!TLEDBitmap::instance());
    auto *a = new TLED;
    const TLEDBitmap *first = TLEDBitmap::instance();
    QVERIFY(first);
    auto *b = new TLEDLabel;
    QCOMPARE(TLEDBitmap::instance(), first);
    // Both lamp types count as users of the same strip.
    QCOMPARE(first->lampCount(), 2);
    delete a;
    QCOMPARE(TLEDBitmap::instance(), first);
    QCOMPARE(first->lampCount(), 1);
    delete b;
    // The last lamp takes the strip with it, so first must not be used from here on.
    QVERIFY(!TLEDBitmap::instance());

    // A new lamp after that must bring back a complete strip with a count starting at one.
    TLEDLabel again;
    QVERIFY(TLEDBitmap::instance());
    QCOMPARE(TLEDBitmap::instance()->strip().size(), QSize(24, 91));
    QCOMPARE(TLEDBitmap::instance()->lampCount(), 1);
}

void TestLed::changeRepaintsOnlyTheLamp_data()
{
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("colour");
    QTest::newRow("TLED Lit") << false << false;
    QTest::newRow("TLED Color") << false << true;
    QTest::newRow("TLEDLabel Lit") << true << false;
    QTest::newRow("TLEDLabel Color") << true << true;
}

void TestLed::changeRepaintsOnlyTheLamp()
{
    QFETCH(bool, label);
    QFETCH(bool, colour);
    QWidget host;
    host.resize(200, 60);
    TLED *led = label ? new TLEDLabel(&host) : new TLED(&host);
    if (auto *l = qobject_cast<TLEDLabel *>(led))
        l->setCaption(QStringLiteral("Caption"));
    led->move(20, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Lets pending paints from showing the window finish before the recorder is installed, so its
    // list starts with the change under test.
    QCoreApplication::processEvents();
    auto *recorder = new PaintRecorder(led);

    if (colour)
        led->setColor(lcYellow);
    else
        led->setLit(true);
    // Painted before the setter returned, and only the lamp.
    QCOMPARE(recorder->regions.size(), 1);
    QCOMPARE(recorder->regions.at(0), QRegion(led->lampRect()));
    // Gives a queued repaint the chance to arrive; none may follow the immediate one.
    QCoreApplication::processEvents();
    QCOMPARE(recorder->regions.size(), 1);
}

ZORVEX_TEST_MAIN(TestLed)

#include "tst_led.moc"
