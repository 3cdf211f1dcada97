// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the program builds it (TForm1::Build::VisibleTabFirst): the "Date - Time" tab
// and the frame first, the other tabs after the first paint. Whatever completes it (the
// first paint, an input event, a tick), it ends up the window the tests build whole: the same
// objects with the same names, geometry, texts, states and accessible names, the same Tab key
// order, the same reply letters decoded.

#include "testmain.h"
#include "windowfixture.h"

#include "ui/hexedit.h"
#include "ui/led.h"
#include "ui/spinedit.h"
#include "ui/tabcontrol.h"
#include "link/clocklink.h"
#include "link/latin1.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <memory>

using namespace zorvex;

namespace {

// One window over a fake port, its settings in a directory of its own, built either way.
struct Window
{
    explicit Window(TForm1::Build build)
        : form(std::make_unique<TForm1>(dir.filePath(str("ZorvexClock.ini")), &port, nullptr,
                                        dir.filePath(str("panel.conf")), build))
    {
    }
    QTemporaryDir dir;
    FakePort port;
    std::unique_ptr<TForm1> form;
};

QString rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString name(const QObject *o)
{
    if (!o)
        return str("-");
    return o->objectName().isEmpty() ? str(o->metaObject()->className()) : o->objectName();
}

// Everything a user, a screen reader or a test sees of one widget.
QString describe(const QWidget *w)
{
    QStringList s{str(w->metaObject()->className()), w->objectName(), rect(w->geometry()),
                  w->isHidden() ? str("hidden") : str("shown"),
                  w->isEnabled() ? str("enabled") : str("disabled"), w->font().toString(),
                  w->toolTip(), w->accessibleName(), QString::number(int(w->focusPolicy())),
                  w->property("Tag").toString()};
    // The pickers set from the computer's clock (and the line edit inside each) show the
    // moment their window was made.
    static const QStringList fromTheClock{str("DateTimePicker3"), str("DateTimePicker2"),
                                          str("ZorvexDatePicker"), str("ZorvexTimePicker"),
                                          str("DatePicker"), str("TimePicker")};
    const QWidget *parent = w->parentWidget();
    const bool now = fromTheClock.contains(w->objectName())
                     || (parent && fromTheClock.contains(parent->objectName()));
    if (const auto *l = qobject_cast<const QLabel *>(w))
        s << l->text() << name(l->buddy());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        s << b->text() << QString::number(b->isChecked());
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        s << (now ? str("(now)") : e->text()) << QString::number(e->maxLength())
          << QString::number(e->isReadOnly());
    if (const auto *p = qobject_cast<const QAbstractSpinBox *>(w))
        s << (now ? str("(now)") : p->text());
    if (const auto *d = qobject_cast<const QDateTimeEdit *>(w))
        s << d->displayFormat();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(w))
        s << m->toPlainText();
    if (const auto *led = qobject_cast<const TLED *>(w))
        s << QString::number(led->lit()) << QString::number(led->color());
    return s.join(QLatin1Char('|'));
}

// The widgets under parent, depth first in the order of their parents' children (which
// stacks them), with the actions of every menu; the other objects by name, in any order.
void walk(const QObject *parent, const QString &path, QStringList &widgets, QStringList &others)
{
    for (const QObject *child : parent->children()) {
        const QString here = path + QLatin1Char('/') + name(child);
        if (const auto *w = qobject_cast<const QWidget *>(child)) {
            widgets << here + QLatin1Char(' ') + describe(w);
            if (const auto *menu = qobject_cast<const QMenu *>(w))
                for (const QAction *a : menu->actions())
                    widgets << here + str(" action ") + name(a) + QLatin1Char('|') + a->text()
                                   + QLatin1Char('|') + QString::number(a->isEnabled())
                                   + QString::number(a->isCheckable())
                                   + QString::number(a->isChecked());
        } else {
            others << here;
        }
        walk(child, here, widgets, others);
    }
}

QStringList tree(const TForm1 &w)
{
    QStringList widgets;
    QStringList others;
    walk(&w, QString(), widgets, others);
    others.sort();
    return widgets + others;
}

// The stops of the Tab key, in order, round the window from the window itself.
QStringList focusChain(TForm1 &w)
{
    QStringList chain;
    for (QWidget *next = w.nextInFocusChain(); next && next != &w; next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            chain << name(next->parentWidget()) + QLatin1Char('/') + name(next);
    return chain;
}

// Which reply letters the clock model takes: each is handed its bare letter (both windows
// alike, so whatever the tabs show of it is compared afterwards too).
QString decodedLetters(TForm1 &w)
{
    QString letters;
    for (char16_t c = u'@'; c <= u'_'; ++c)
        if (w.link().dispatcher().dispatch(QString(QChar(c))))
            letters += QChar(c);
    return letters;
}

void compareWindows(TForm1 &later, TForm1 &whole)
{
    const QStringList a = tree(later);
    const QStringList b = tree(whole);
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        QCOMPARE(a[i], b[i]);
    QCOMPARE(a.size(), b.size());
    QCOMPARE(focusChain(later), focusChain(whole));
}

} // namespace

class TestWindowStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPartIsTheVisibleTab();
    void completedBy_data();
    void completedBy();
    void sameWindowEitherWay();
    void sameWindowWithEveryTabShown();
};

void TestWindowStartup::firstPartIsTheVisibleTab()
{
    Window later(TForm1::Build::VisibleTabFirst);
    TForm1 &w = *later.form;
    QVERIFY(!w.isWhole());
    QVERIFY(w.DateTimePanel && !w.DateTimePanel->isHidden());
    QVERIFY(w.DatePicker && w.RefreshTimeCheckBox && w.TimeInvalidLED);
    QVERIFY(!w.AlarmPanel && !w.ModePanel && !w.PWMPanel && !w.DCF77Panel);
    QVERIFY(!w.TabControl1->isEnabled());
    QCOMPARE(w.DeviceEdit->accessibleName(), str("Device"));
    QCOMPARE(w.DatePicker->accessibleName(), str("Computer date"));
    w.completeConstruction();
    QVERIFY(w.isWhole());
    QVERIFY(w.AlarmTable[39].AlmSendButton);
    w.completeConstruction(); // once whole, nothing more
    QCOMPARE(w.findChildren<QFrame *>(str("AlarmPanel")).size(), 1);
}

void TestWindowStartup::completedBy_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the first paint") << str("paint");
    QTest::newRow("a key press") << str("key");
    QTest::newRow("a mouse press") << str("mouse");
    QTest::newRow("a shortcut's key") << str("shortcut");
    QTest::newRow("a tick of Timer1") << str("Timer1");
    QTest::newRow("a tick of Timer2") << str("Timer2");
    QTest::newRow("data at a socket") << str("socket");
}

void TestWindowStartup::completedBy()
{
    QFETCH(QString, what);
    Window later(TForm1::Build::VisibleTabFirst);
    TForm1 &w = *later.form;
    QVERIFY(!w.isWhole());
    if (what == u"paint") {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The turn after the paint; the bound only catches a hang.
        QTRY_VERIFY_WITH_TIMEOUT(w.isWhole(), 5000);
        return;
    }
    // The rest is built before the event reaches its receiver, whatever that is.
    if (what == u"key") {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, str("a"));
        QApplication::sendEvent(w.DeviceEdit, &press);
    } else if (what == u"mouse") {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.DatePicker, &press);
    } else if (what == u"shortcut") {
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(&w, &press);
    } else if (what == u"socket") {
        QObject notifier; // stands for the port's socket notifier
        QEvent ready(QEvent::SockAct);
        QApplication::sendEvent(&notifier, &ready);
    } else {
        QTimer *timer = what == u"Timer1" ? w.Timer1 : w.Timer2;
        QTimerEvent tick(timer->timerId());
        QApplication::sendEvent(timer, &tick);
    }
    QVERIFY(w.isWhole());
}

void TestWindowStartup::sameWindowEitherWay()
{
    Window whole(TForm1::Build::Whole);
    Window later(TForm1::Build::VisibleTabFirst);
    later.form->completeConstruction();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    compareWindows(*later.form, *whole.form);
    QCOMPARE(decodedLetters(*later.form), decodedLetters(*whole.form));
    QCOMPARE(decodedLetters(*whole.form).size(), 32); // the clock model takes "@" to "_"
    compareWindows(*later.form, *whole.form);
}

void TestWindowStartup::sameWindowWithEveryTabShown()
{
    // Shown and completed by its first paint, as the program is; then every tab in turn, which
    // names the alarm rows.
    Window whole(TForm1::Build::Whole);
    Window later(TForm1::Build::VisibleTabFirst);
    for (Window *window : {&whole, &later}) {
        TForm1 &w = *window->form;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    QTRY_VERIFY_WITH_TIMEOUT(later.form->isWhole(), 5000); // the bound only catches a hang
    for (Window *window : {&whole, &later}) {
        TForm1 &w = *window->form;
        w.TabControl1->setEnabled(true);
        for (int tab = 0; tab < w.TabControl1->count(); ++tab) {
            w.TabControl1->setTabIndex(tab);
            w.TabControl1Change(w.TabControl1);
        }
        w.TabControl1->setTabIndex(0);
        w.TabControl1Change(w.TabControl1);
    }
    compareWindows(*later.form, *whole.form);
}

ZORVEX_TEST_MAIN(TestWindowStartup)
#include "tst_window_startup.moc"
