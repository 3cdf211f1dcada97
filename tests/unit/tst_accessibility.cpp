// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and the keyboard get of the main window: a name for every field and
// lamp, the lamps' state, the Tab key's order on the panels, buttons pressed by key, and the
// tabs switched by Ctrl+Tab and Ctrl+PgUp/PgDown.

#include "testmain.h"
#include "windowfixture.h"

#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/tabcontrol.h"
#include "link/latin1.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace zorvex;

namespace {

// A control a user reads or sets, or a lamp. The line edit inside a spin box or picker is
// part of it, not a control of its own.
bool interactive(const QWidget *w)
{
    if (qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
        return false;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const TLED *>(w);
}

QString nameOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The places the window's fields stand: its top row and every panel of the tabs.
QList<QWidget *> places(TForm1 &w)
{
    QList<QWidget *> result{w.findChild<QWidget *>(str("TopRow")), w.AlarmIIDisablePanel};
    for (int tab = 0; tab < 10; ++tab)
        result.append(w.panelOfTab(tab));
    return result;
}

// The widget that has the focus, the spin box or picker for the line edit inside one.
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    if (w && qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

QString label(const QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? str(w->metaObject()->className()) : w->objectName())
             : str("(none)");
}

// Events the lamps announced.
struct Captured
{
    QObject *object;
    QAccessible::Event type;
    QVariant value;
};
QList<Captured> g_events;

void capture(QAccessibleEvent *event)
{
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    g_events.append({event->object(), event->type(), value});
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyControlAndLampHasAName();
    void namesInWords_data();
    void namesInWords();
    void lampsReportTheirState_data();
    void lampsReportTheirState();
    void tabOrderOfAnAlarmPanel();
    void tabOrderOfAFormPanel();
    void tabOrderFollowsTheLinesOfEveryPanel();
    void buttonsArePressedByKey();
    void tabsSwitchByKey_data();
    void tabsSwitchByKey();
    void tabKeysRestWhileThePortIsClosed();

private:
    // Opens the port (the tabs are usable only then) and shows the window, active.
    void openAndShow();
    // Shows the window and each of its tabs in turn, "Alarms II" with its rows.
    void showAllTabs();
    // The controls the Tab key reaches from start, up to the first that is not on panel.
    QList<QWidget *> tabWalk(QWidget *panel, QWidget *start);

    std::unique_ptr<WindowFixture> f;
};

void TestAccessibility::init()
{
    f = std::make_unique<WindowFixture>();
}

void TestAccessibility::cleanup()
{
    f.reset();
    TLED::announceHook = nullptr;
    g_events.clear();
}

void TestAccessibility::openAndShow()
{
    f->clickOpen();
    TForm1 &w = f->form();
    w.link().setAlarmCount(40);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void TestAccessibility::showAllTabs()
{
    TForm1 &w = f->form();
    w.link().setAlarmCount(40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int tab = 9; tab >= 0; --tab)
        w.View1->actions().at(tab)->trigger();
}

QList<QWidget *> TestAccessibility::tabWalk(QWidget *panel, QWidget *start)
{
    QList<QWidget *> walked;
    start->setFocus(Qt::TabFocusReason);
    for (QWidget *w = focused(); w && panel->isAncestorOf(w) && walked.size() < 1000;
         w = focused()) {
        if (walked.contains(w))
            break;
        walked.append(w);
        // A picker takes the Tab key to its next section (hour, minute) before it lets go.
        for (int section = 0; section < 8 && focused() == w; ++section)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return walked;
}

// Every field, box, button, picker and lamp on every panel and in the top row has a name a
// screen reader speaks, and no two on one panel share a name. (A screen reader sees a panel
// once it is shown; the alarm rows are named then.)
void TestAccessibility::everyControlAndLampHasAName()
{
    TForm1 &w = f->form();
    showAllTabs();
    QStringList problems;
    int checked = 0;
    for (QWidget *place : places(w)) {
        QHash<QString, QString> seen;
        for (QWidget *c : place->findChildren<QWidget *>()) {
            if (!interactive(c))
                continue;
            ++checked;
            const QString name = nameOf(c);
            if (name.trimmed().isEmpty())
                problems.append(place->objectName() + str(": ") + label(c) + str(" has no name"));
            else if (seen.contains(name))
                problems.append(place->objectName() + str(": ") + label(c) + str(" and ")
                                + seen.value(name) + str(" are both \"") + name + str("\""));
            else
                seen.insert(name, label(c));
        }
    }
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
    QVERIFY(checked > 40 * 17); // the alarm rows were among them
}

void TestAccessibility::namesInWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("buddyOf"); // the label whose buddy the field is, "" for none
    QTest::newRow("lamp of the top row") << str("LED1") << str("Link lamp") << QString();
    QTest::newRow("top row field") << str("VersionEdit") << str("Version") << QString();
    QTest::newRow("alarm row enable") << str("Alm05EnableCheckBox") << str("Alarm 05 enabled")
                                      << QString();
    QTest::newRow("alarm row weekday 1") << str("Alm05W1CheckBox") << str("Alarm 05 Monday")
                                         << QString();
    QTest::newRow("alarm row weekday 7") << str("Alm39W7CheckBox") << str("Alarm 39 Sunday")
                                         << QString();
    QTest::newRow("alarm row 0 send") << str("Alm00SendButton") << str("Alarm 00 Send") << QString();
    QTest::newRow("alarm row time") << str("Alm20TimePicker") << str("Alarm 20 time") << QString();
    QTest::newRow("spin field with caption") << str("RelaisSpinEdit") << str("On time [minute]")
                                             << str("On time:");
    QTest::newRow("display field with caption") << str("DCFYearEdit") << str("Year") << str("Year:");
    QTest::newRow("hex field") << str("AddressHexEdit") << str("RC5 packet address")
                               << str("Execute RC5 packet:");
    QTest::newRow("lamp with caption") << str("DCFErrorLEDLabel") << str("Error") << QString();
    QTest::newRow("check box by its text") << str("ASTCheckBox") << str("Auto standby") << QString();
    QTest::newRow("button by its text") << str("DCFButton") << str("Get state") << QString();
    QTest::newRow("one of three Send buttons")
        << str("SendHumidityOffsetButton") << str("Send humidity offset") << QString();
}

void TestAccessibility::namesInWords()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, buddyOf);
    showAllTabs();
    QWidget *w = f->form().findChild<QWidget *>(field);
    QVERIFY(w);
    QCOMPARE(nameOf(w), name);
    if (!buddyOf.isEmpty()) {
        QLabel *buddy = nullptr;
        for (QLabel *l : w->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (l->text() == buddyOf)
                buddy = l;
        QVERIFY(buddy);
        QCOMPARE(buddy->buddy(), w);
    }
}

void TestAccessibility::lampsReportTheirState_data()
{
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("color");
    QTest::newRow("TLED") << str("RelaisLED") << str("Relais lamp") << int(lcYellow);
    QTest::newRow("TLEDLabel") << str("DCFParityErrorLEDLabel") << str("Parity error")
                               << int(lcPurple);
}

// A lamp says what it shows: lit or dark as its value, its colour as its description, and
// announces each change, and only a change.
void TestAccessibility::lampsReportTheirState()
{
    QFETCH(QString, lamp);
    QFETCH(QString, name);
    QFETCH(int, color);
    auto *led = f->form().findChild<TLED *>(lamp);
    QVERIFY(led);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(led);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Indicator);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), str("dark"));
    QCOMPARE(iface->text(QAccessible::Description), ledColorName(color));

    TLED::announceHook = capture;
    led->setLit(true);
    QCOMPARE(iface->text(QAccessible::Value), str("lit"));
    led->setLit(true); // no change, nothing to announce
    led->setColor(lcBlue);
    QCOMPARE(iface->text(QAccessible::Description), str("blue"));
    led->setColor(lcBlue);
    led->setLit(false);
    TLED::announceHook = nullptr;

    QList<Captured> events;
    for (const Captured &e : g_events)
        if (e.object == led)
            events.append(e);
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[0].type, QAccessible::ValueChanged);
    QCOMPARE(events[0].value.toString(), str("lit"));
    QCOMPARE(events[1].type, QAccessible::DescriptionChanged);
    QCOMPARE(events[2].type, QAccessible::ValueChanged);
    QCOMPARE(events[2].value.toString(), str("dark"));
}

// On "Alarms I" the Tab key goes through a row left to right, then the next row, and reaches
// the four buttons under the rows last.
void TestAccessibility::tabOrderOfAnAlarmPanel()
{
    openAndShow();
    TForm1 &w = f->form();
    w.Alarms1->trigger();
    QList<QWidget *> expected;
    for (int row = 0; row < 20; ++row)
        for (QWidget *c : w.AlarmTable[row].controls())
            if (c->isEnabled())
                expected.append(c);
    expected << w.RereadAlarmsButton << w.DisableAlarmsButton << w.ClearAlarmSoundButton
             << w.SendAlarmsButton;
    const QList<QWidget *> walked = tabWalk(w.AlarmPanel, expected.first());
    QStringList got, want;
    for (QWidget *c : walked)
        got.append(label(c));
    for (QWidget *c : expected)
        want.append(label(c));
    QCOMPARE(got, want);
}

// On the measurements tab each sensor's offset is followed by its Send button before the next
// sensor's line.
void TestAccessibility::tabOrderOfAFormPanel()
{
    openAndShow();
    TForm1 &w = f->form();
    w.Measurements1->trigger();
    const QList<QWidget *> walked = tabWalk(w.MeasurementPanel, w.TempOffsetSpinEdit);
    QStringList got;
    for (QWidget *c : walked)
        got.append(label(c));
    QCOMPARE(got, (QStringList{str("TempOffsetSpinEdit"), str("SendTempOffsetButton"),
                               str("HumidityOffsetSpinEdit"), str("SendHumidityOffsetButton"),
                               str("PressureOffsetSpinEdit"), str("SendPressureOffsetButton")}));
}

// On every tab the Tab key reaches each usable control once before it leaves the panel, and
// never goes back up a line or to the left within one.
void TestAccessibility::tabOrderFollowsTheLinesOfEveryPanel()
{
    openAndShow();
    TForm1 &w = f->form();
    QStringList problems;
    for (int tab = 0; tab < 10; ++tab) {
        w.View1->actions().at(tab)->trigger();
        QWidget *panel = w.panelOfTab(tab);
        QList<QWidget *> usable;
        for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->isEnabled() && c->isVisible() && (c->focusPolicy() & Qt::TabFocus))
                usable.append(c);
        QWidget *first = usable.first();
        for (QWidget *c : usable)
            if (c->y() + c->height() / 2 < first->y() + first->height() / 2
                || (c->y() == first->y() && c->x() < first->x()))
                first = c;
        const QList<QWidget *> walked = tabWalk(panel, first);
        if (walked.size() != usable.size())
            problems.append(panel->objectName() + QStringLiteral(": %1 of %2 reached")
                                                      .arg(walked.size())
                                                      .arg(usable.size()));
        for (int i = 1; i < walked.size(); ++i) {
            const QWidget *a = walked[i - 1];
            const QWidget *b = walked[i];
            const int centreA = a->y() + a->height() / 2;
            const int centreB = b->y() + b->height() / 2;
            // One line: each one's centre lies within the other's height.
            const bool sameLine = centreB >= a->y() && centreB < a->y() + a->height()
                                  && centreA >= b->y() && centreA < b->y() + b->height();
            if ((!sameLine && centreB < centreA) || (sameLine && b->x() < a->x()))
                problems.append(panel->objectName() + str(": ") + label(a) + str(" then ")
                                + label(b));
        }
    }
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
}

// Every button takes the focus from the Tab key and is pressed by the space bar.
void TestAccessibility::buttonsArePressedByKey()
{
    openAndShow();
    TForm1 &w = f->form();
    QStringList problems;
    for (int tab = 0; tab < 10; ++tab) {
        w.View1->actions().at(tab)->trigger();
        for (QPushButton *b : w.panelOfTab(tab)->findChildren<QPushButton *>()) {
            if (!(b->focusPolicy() & Qt::TabFocus))
                problems.append(label(b) + str(" not reached by Tab"));
            if (!b->isEnabled())
                continue; // "Turn On" waits for an on time
            // The keyboard is under test, not what the button does.
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QSignalSpy clicked(b, &QAbstractButton::clicked);
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Space);
            if (clicked.size() != 1)
                problems.append(label(b) + str(" not pressed by the space bar"));
        }
    }
    for (QPushButton *b : {w.OpenButton, w.ExitButton})
        if (!(b->focusPolicy() & Qt::TabFocus))
            problems.append(label(b) + str(" not reached by Tab"));
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY(problems.isEmpty());
}

void TestAccessibility::tabsSwitchByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 0 << 1;
    QTest::newRow("Ctrl+Tab at the last tab") << int(Qt::Key_Tab) << ctrl << 9 << 0;
    QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << ctrl << 4 << 5;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << ctrlShift << 3 << 2;
    QTest::newRow("Ctrl+Shift+Backtab") << int(Qt::Key_Backtab) << ctrlShift << 3 << 2;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << 1 << 0;
    QTest::newRow("Ctrl+PgUp at the first tab") << int(Qt::Key_PageUp) << ctrl << 0 << 9;
}

// The keys select the tab and show its panel as a click on the tab does, wherever the focus
// is: in a line edit, a spin field or the packet history.
void TestAccessibility::tabsSwitchByKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, from);
    QFETCH(int, to);
    openAndShow();
    TForm1 &w = f->form();
    w.View1->actions().at(from)->trigger();
    QWidget *panel = w.panelOfTab(from);
    QWidget *start = nullptr;
    for (QWidget *c : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !start)
            start = c;
    if (from == 5)
        start = w.IRPacketMemo;
    if (start)
        start->setFocus();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.TabControl1->tabIndex(), to);
    QVERIFY(w.panelOfTab(to)->isVisible());
    QVERIFY(!panel->isVisible());
}

void TestAccessibility::tabKeysRestWhileThePortIsClosed()
{
    TForm1 &w = f->form();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.OpenButton->setFocus();
    QTest::keyClick(w.OpenButton, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(w.OpenButton, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w.TabControl1->tabIndex(), 0);
    QVERIFY(w.DateTimePanel->isVisible());
    f->clickOpen();
    QTest::keyClick(w.OpenButton, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.TabControl1->tabIndex(), 1);
    f->clickOpen(); // closed again
    QTest::keyClick(w.OpenButton, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.TabControl1->tabIndex(), 1);
}

ZORVEX_TEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
