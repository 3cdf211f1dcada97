// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at a scale factor of 2, with the design's font and with a larger system
// font: every tab shows its texts whole, in its labels, boxes, buttons, lamps, fields (with
// the widest values the clock can put there) and status panels.
//
// The program runs with QT_SCALE_FACTOR=2 unless the caller names another factor. A larger
// text setting of the desktop (Xft.dpi, QT_FONT_DPI) reaches Qt 6.4 as a device pixel ratio
// as well (QT_FONT_DPI=144 gives a ratio of 1.5 with the same logical sizes, measured), so
// this factor stands for it; the desktop's font size reaches the program as the application
// font, which the second row of each test sets. With ZORVEX_SCREENSHOTS naming a directory
// the test saves each tab there (design-font-tab0.png, ...), to look at. With LANGUAGE=de or
// nl (the entries tst_window_scaled_de and _nl) the window is in that language, as the panel
// loads it: German words are long, and every text must fit its room in each language.

#include "testmain.h"
#include "windowfixture.h"

#include "clock/coildrive.h"
#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/tabcontrol.h"
#include "ui/translations.h"
#include "link/latin1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTime>
#include <QTimeEdit>

#include <memory>

using namespace zorvex;

namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? str(w->metaObject()->className()) : w->objectName();
}

// The room a line edit gives its text: the style's contents rectangle less the text margins
// and the two pixels the line edit keeps clear on each side.
QRect textRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    room.adjust(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
    return room;
}

// The line edit inside a spin field or picker.
QLineEdit *innerEdit(QWidget *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The widest texts the clock's replies put into the fields that show them.
QString widestText(const QString &field)
{
    static const QHash<QString, QString> texts{
        {str("RemainingTimeEdit"), remainingTimeText(65535)},
        {str("RelaisRemainingEdit"), str("255")},
        {str("SelfAddressEdit"), str("FF")},
        {str("RC5AddressEdit"), str("FF")},
        {str("RC5CommandEdit"), str("FF")},
        {str("DCFSuccessEdit"), str("255")},
        {str("LightEdit"), str("255")},
        {str("TemperatureEdit"), str("-128")},
        {str("HumidityEdit"), str("255")},
        {str("AirPressureEdit"), str("65535")},
        {str("ZorvexWdayEdit"), str("7")},
        {str("WdayEdit"), str("7")},
    };
    if (texts.contains(field))
        return texts.value(field);
    if (field.startsWith(str("DCF")) && field.endsWith(str("Edit")))
        return str("88");
    return QString();
}

// The texts a field shows in turn, widest candidates first: the ends of a spin field's range,
// the largest number of a hex field, dates of every month and a late time in a picker, the
// texts a display field is given.
QStringList shownTexts(QWidget *w)
{
    QStringList texts;
    if (auto *spin = qobject_cast<TSpinEdit *>(w)) {
        texts << QString::number(spin->minValue()) << QString::number(spin->maxValue());
    } else if (auto *hex = qobject_cast<THexEdit *>(w)) {
        const int value = hex->value();
        hex->setValue(hex->maxValue());
        texts << hex->text();
        hex->setValue(value);
    } else if (auto *date = qobject_cast<QDateEdit *>(w)) {
        for (int month = 1; month <= 12; ++month)
            texts << date->locale().toString(QDate(2026, month, 28), date->displayFormat());
    } else if (auto *time = qobject_cast<QTimeEdit *>(w)) {
        texts << time->locale().toString(QTime(23, 58, 58), time->displayFormat());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        texts << edit->text();
        const QString widest = widestText(edit->objectName());
        if (!widest.isEmpty())
            texts << widest;
    }
    return texts;
}

// Whether each text of a field fits the room of its line edit, in the edit's font.
void checkField(QWidget *w, QStringList &problems)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(w);
    if (!edit && qobject_cast<QAbstractSpinBox *>(w))
        edit = innerEdit(w);
    if (!edit)
        return;
    const QRect room = textRoom(edit);
    const QFontMetrics metrics(edit->font());
    if (metrics.height() > room.height())
        problems.append(nameOf(w) + QStringLiteral(": text %1 high, room %2")
                                        .arg(metrics.height())
                                        .arg(room.height()));
    for (const QString &text : shownTexts(w)) {
        const int needed = metrics.horizontalAdvance(text);
        if (needed > room.width())
            problems.append(nameOf(w) + QStringLiteral(": \"%1\" needs %2, room %3")
                                            .arg(text)
                                            .arg(needed)
                                            .arg(room.width()));
    }
}

// Whether a caption of a label, box, button or lamp fits the control.
void checkCaption(QWidget *w, QStringList &problems)
{
    const QFontMetrics metrics(w->font());
    QString text;
    int needed = 0;
    int room = 0;
    if (auto *label = qobject_cast<QLabel *>(w)) {
        text = label->text();
        needed = metrics.horizontalAdvance(text);
        room = label->contentsRect().width();
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        if (box->text().isEmpty())
            return;
        text = box->text();
        needed = box->sizeHint().width();
        room = box->width();
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        text = button->text();
        // The frame and a little air on both sides.
        needed = metrics.horizontalAdvance(text) + 12;
        room = button->width();
    } else if (auto *lamp = qobject_cast<TLEDLabel *>(w)) {
        text = lamp->caption();
        needed = metrics.horizontalAdvance(text);
        room = lamp->captionRect().width();
    } else {
        return;
    }
    if (needed > room)
        problems.append(nameOf(w) + QStringLiteral(": \"%1\" needs %2, has %3")
                                        .arg(text)
                                        .arg(needed)
                                        .arg(room));
    if (metrics.height() > w->height())
        problems.append(nameOf(w) + QStringLiteral(": \"%1\" %2 high, has %3")
                                        .arg(text)
                                        .arg(metrics.height())
                                        .arg(w->height()));
}

// As drawn: a glyph cut off at a label's right edge leaves ink in the last device pixels of
// its contents.
bool inkAtTheEdge(QLabel *label)
{
    const QImage image = label->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect area = label->contentsRect();
    const QRgb background = label->palette().color(label->backgroundRole()).rgb();
    const int right = int(std::floor((area.right() + 1) * ratio)) - 1;
    for (int x = right - 1; x <= right; ++x)
        for (int y = int(area.top() * ratio); y < int((area.bottom() + 1) * ratio); ++y)
            if ((image.pixel(x, y) | 0xff000000u) != (background | 0xff000000u))
                return true;
    return false;
}

} // namespace

class TestWindowScaled : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void scaled();
    void everyTabShowsWhole_data();
    void everyTabShowsWhole();
    void statusTextsShowWhole_data();
    void statusTextsShowWhole();

private:
    void makeWindow();
    std::unique_ptr<WindowFixture> f;
    QFont m_applicationFont;
};

void TestWindowScaled::init()
{
    m_applicationFont = QApplication::font();
}

void TestWindowScaled::cleanup()
{
    f.reset();
    QApplication::setFont(m_applicationFont);
}

void TestWindowScaled::makeWindow()
{
    if (QString::fromLatin1(QTest::currentDataTag()).contains(str("larger system font"))) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        QApplication::setFont(font);
    }
    f = std::make_unique<WindowFixture>();
    TForm1 &w = f->form();
    w.link().setAlarmCount(40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f->clickOpen(); // the fields drawn as the user sees them in use
}

void TestWindowScaled::scaled()
{
    QVERIFY(qApp->devicePixelRatio() >= 2);
    // The language asked for is the one the window shows, Qt's own dialog buttons with it.
    if (!qEnvironmentVariableIsEmpty("LANGUAGE")) {
        const bool english = qEnvironmentVariable("LANGUAGE").startsWith(str("en"));
        QCOMPARE(QCoreApplication::translate("zorvex::TForm1", "&File") == str("&File"), english);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel") == str("Cancel"), english);
    }
}

void TestWindowScaled::everyTabShowsWhole_data()
{
    QTest::addColumn<int>("unused");
    QTest::newRow("design font") << 0;
    QTest::newRow("larger system font") << 0;
}

void TestWindowScaled::everyTabShowsWhole()
{
    makeWindow();
    TForm1 &w = f->form();
    const QString shots = qEnvironmentVariable("ZORVEX_SCREENSHOTS");
    QStringList problems;
    auto check = [&problems](QWidget *place) {
        QStringList found;
        for (QWidget *c : place->findChildren<QWidget *>()) {
            if (!c->isVisible() || qobject_cast<QAbstractSpinBox *>(c->parentWidget()))
                continue;
            checkCaption(c, found);
            checkField(c, found);
        }
        for (const QString &problem : found)
            problems.append(place->objectName() + str(": ") + problem);
    };
    check(w.findChild<QWidget *>(str("TopRow")));
    // The tabs' captions, and all ten in view.
    const QTabBar *bar = w.TabControl1->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
        if (needed > bar->tabRect(i).width() || bar->tabRect(i).right() >= bar->width())
            problems.append(str("tab ") + bar->tabText(i) + str(" cut"));
    }
    for (int tab = 0; tab < 10; ++tab) {
        w.View1->actions().at(tab)->trigger();
        QVERIFY(w.panelOfTab(tab)->isVisible());
        check(w.panelOfTab(tab));
        if (!shots.isEmpty())
            w.grab().save(QDir(shots).filePath(
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                + QStringLiteral("-tab%1.png").arg(tab)));
    }
    w.link().setAlarmCount(0);
    w.AlarmsII1->trigger();
    check(w.AlarmIIDisablePanel);
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
}

void TestWindowScaled::statusTextsShowWhole_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    const struct
    {
        int panel;
        const char *text;
    } texts[] = {
        {0, "Not connected"},        {0, "Connected"},
        {1, "Zorvex in deap sleep mode"}, {1, "Zorvex in sleep mode"},
        {1, "Zorvex in run mode"},   {2, "Relais is on"},
        {2, "Relais is off"},        {3, "Time is invalid"},
        {3, "Time is valid"},        {4, "99999"},
    };
    for (const char *font : {"design font", "larger system font"})
        for (const auto &t : texts)
            QTest::addRow("%s, %s", font, t.text)
                << t.panel << QCoreApplication::translate("zorvex::TForm1", t.text);
}

// Measured as the window's own status test measures, with the ink test in device pixels.
void TestWindowScaled::statusTextsShowWhole()
{
    QFETCH(int, panel);
    QFETCH(QString, text);
    makeWindow();
    TForm1 &w = f->form();
    w.setStatusText(panel, text);
    QCoreApplication::sendPostedEvents();
    QLabel *label = w.statusPanel(panel);
    QVERIFY2(label->sizeHint().width() <= label->width(),
             qPrintable(QStringLiteral("%1 of %2").arg(label->sizeHint().width()).arg(label->width())));
    const QFontMetrics metrics(label->font());
    QVERIFY(metrics.horizontalAdvance(text) <= label->contentsRect().width() - 2 * label->indent());
    QVERIFY(!inkAtTheEdge(label));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    return zorvex::runWidgetTests(argc, argv, [](int c, char **v) {
        zorvex::installTranslations(*qApp);
        TestWindowScaled tc;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&tc, c, v);
    });
}

#include "tst_window_scaled.moc"
