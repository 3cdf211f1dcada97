// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// TSpinEdit: how Value reads and writes the text, what leaving, stepping and typing do, and
// that QAbstractSpinBox's own machinery never rewrites the text.

#include "ui/spinedit.h"

#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>

using namespace zorvex;

namespace {

// Drives TSpinEdit with key, mouse, wheel and focus events and compares its text afterwards. Spin
// opens up the protected line edit and locates the arrow buttons, so a test can click them; Window
// puts a Spin between two line edits, so focus has somewhere to come from and go to. Cases that
// need focus or mouse clicks build a Window and wait for it to become active first; the others use
// a bare field. The tables keep three moments apart: reading does not clamp, writing and stepping
// clamp at once, and typed text is clamped on leaving.
class Spin : public TSpinEdit
{
public:
    using TSpinEdit::TSpinEdit;
    using TSpinEdit::lineEdit;
    // Asks the widget's current style for the button's rectangle, so the point follows the present
    // size and style: call it after any resize. The result is in the spin edit's own coordinates,
    // as QTest::mouseClick expects.
    QPoint buttonCentre(QStyle::SubControl which) const
    {
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_SpinBox, &opt, which, this).center();
    }
};

// A shown window with a plain line edit before and after the spin edit.
struct Window
{
    // Held by value and parent of the three edits, so they are destroyed with the Window and the
    // pointers must not outlive it.
    QWidget top;
    QLineEdit *before;
    Spin *spin;
    QLineEdit *after;
    // Creation order gives the Tab order: before, spin, after. The focus tests depend on it.
    Window()
    {
        auto *layout = new QVBoxLayout(&top);
        before = new QLineEdit(&top);
        spin = new Spin(&top);
        after = new QLineEdit(&top);
        layout->addWidget(before);
        layout->addWidget(spin);
        layout->addWidget(after);
        top.show();
        top.activateWindow();
    }
    // Check this before any focus step: hasFocus() is true only in the active window. It gives
    // false when the wait times out.
    bool ready() { return QTest::qWaitForWindowActive(&top); }
    // Into the spin edit and out again, by Tab.
    void enterAndLeave()
    {
        // Starting from the first edit makes the first Tab enter the spin edit wherever the focus
        // was before.
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QTest::keyClick(spin, Qt::Key_Tab);
    }
};

} // namespace

// QtTest runs the slots in the order declared here, and calls each slot once per row of the table
// that its namesake ending in _data fills.
class TestSpinEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newField();
    void valueReads_data();
    void valueReads();
    void valueWrites_data();
    void valueWrites();
    void leaving_data();
    void leaving();
    void stepping_data();
    void stepping();
    void buttons();
    void noOtherSteps();
    void typing_data();
    void typing();
    void writtenTextsAreNotCut();
    void onChange();
    void textNeverRewritten_data();
    void textNeverRewritten();
    void disabledOnlyDisplays();
};

// A new field shows "0" rather than nothing. onChange() relies on that for its first, silent
// write, and typing() has to clear it.
void TestSpinEdit::newField()
{
    TSpinEdit s;
    QCOMPARE(s.text(), QStringLiteral("0"));
    QCOMPARE(s.value(), 0);
    QCOMPARE(s.maxLength(), 0);
}

void TestSpinEdit::valueReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Range 3..48, so that the minimum stands out.
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("leading zeros") << "007" << 7;
    // MaxValue is 48, yet 100 comes back: the range limits writing, not reading.
    QTest::newRow("outside the range, not clamped") << "100" << 100;
    QTest::newRow("empty reads as MinValue") << "" << 3;
    QTest::newRow("minus alone reads as MinValue") << "-" << 3;
    QTest::newRow("plus alone reads as MinValue") << "+" << 3;
    QTest::newRow("decimal reads as MinValue") << "1.5" << 3;
    // The text is a valid number but larger than INT_MAX, 2147483647, so it counts as unreadable,
    // like letters.
    QTest::newRow("beyond int reads as MinValue") << "99999999999" << 3;
    QTest::newRow("letters read as MinValue") << "12a" << 3;
}

void TestSpinEdit::valueReads()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    TSpinEdit s;
    s.setMinValue(3);
    s.setMaxValue(48);
    s.setText(text);
    // The text must survive as set: an unreadable one gives MinValue on reading without being
    // replaced by it.
    QCOMPARE(s.text(), text);
    QCOMPARE(s.value(), value);
    QCOMPARE(s.property("Value").toInt(), value);
}

void TestSpinEdit::valueWrites_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("text");
    QTest::newRow("in range") << 3 << 48 << 20 << "20";
    QTest::newRow("above clamped") << 3 << 48 << 50 << "48";
    QTest::newRow("below clamped") << 3 << 48 << 1 << "3";
    QTest::newRow("negative clamped") << 3 << 48 << -5 << "3";
    QTest::newRow("negative range") << -10 << 10 << -20 << "-10";
    QTest::newRow("negative in range") << -10 << 10 << -4 << "-4";
    // Equal bounds mean no range at all, not a range of one value: 100 is written as it is, not
    // pulled to 7.
    QTest::newRow("min == max: no clamping above") << 7 << 7 << 100 << "100";
    QTest::newRow("min == max: no clamping below") << 0 << 0 << -5 << "-5";
    QTest::newRow("largest int") << 0 << 0 << INT_MAX << "2147483647";
}

void TestSpinEdit::valueWrites()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, write);
    QFETCH(QString, text);
    TSpinEdit s;
    s.setMinValue(min);
    s.setMaxValue(max);
    s.setValue(write);
    QCOMPARE(s.text(), text);
}

void TestSpinEdit::leaving_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("above clamped") << 0 << 48 << "50" << "48";
    QTest::newRow("below clamped") << 0 << 48 << "-5" << "0";
    QTest::newRow("signed above clamped") << 0 << 48 << "+60" << "48";
    QTest::newRow("in range stays") << 0 << 48 << "20" << "20";
    // Leaving rewrites a number only when it lies outside the range, so the leading zeros of 7
    // survive here, while stepping would drop them.
    QTest::newRow("in range stays as typed") << 0 << 48 << "007" << "007";
    QTest::newRow("empty stays empty") << 0 << 48 << "" << "";
    QTest::newRow("minus alone stays") << 0 << 48 << "-" << "-";
    QTest::newRow("decimal stays") << 0 << 48 << "1.5" << "1.5";
    QTest::newRow("min == max: nothing clamped") << 0 << 0 << "500" << "500";
    QTest::newRow("negative range") << -10 << 10 << "-11" << "-10";
}

void TestSpinEdit::leaving()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    Window w;
    QVERIFY(w.ready());
    w.spin->setMinValue(min);
    w.spin->setMaxValue(max);
    w.before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.before, Qt::Key_Tab);
    QVERIFY(w.spin->hasFocus());
    w.spin->selectAll();
    QTest::keyClick(w.spin, Qt::Key_Delete);
    QTest::keyClicks(w.spin, typed);
    // No clamping while typing: with a maximum of 48, "50" must still stand here and become "48"
    // only after the Tab below.
    QCOMPARE(w.spin->text(), typed);
    QTest::keyClick(w.spin, Qt::Key_Tab);
    QVERIFY(w.after->hasFocus());
    QCOMPARE(w.spin->text(), text);
}

void TestSpinEdit::stepping_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("up") << 0 << 48 << "20" << 1 << "21";
    QTest::newRow("down") << 0 << 48 << "20" << -1 << "19";
    QTest::newRow("up at max stays") << 0 << 48 << "48" << 1 << "48";
    QTest::newRow("down at min stays") << 0 << 48 << "0" << -1 << "0";
    // Empty text reads as MinValue, so the step starts from 5 and gives 6.
    QTest::newRow("up from empty: MinValue + 1") << 5 << 48 << "" << 1 << "6";
    // The minus alone reads as 5; 5 - 1 = 4 is below the minimum and is written as 5.
    QTest::newRow("down from minus alone: clamped") << 5 << 48 << "-" << -1 << "5";
    // The step is taken first and clamped afterwards: 60 - 1 = 59, then 48.
    QTest::newRow("down from above the range") << 0 << 48 << "60" << -1 << "48";
    QTest::newRow("up from below the range") << 10 << 48 << "2" << 1 << "10";
    QTest::newRow("written in canonical form") << 0 << 48 << "+007" << 1 << "8";
    QTest::newRow("min == max: unbounded") << 0 << 0 << "100" << 1 << "101";
    // With equal bounds nothing clamps the result, so the step itself must stop at INT_MAX instead
    // of wrapping to a negative number.
    QTest::newRow("no overflow at the top") << 0 << 0 << "2147483647" << 1 << "2147483647";
}

void TestSpinEdit::stepping()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, start);
    QFETCH(int, step);
    QFETCH(QString, text);
    // The arrow key and a direct stepBy() must agree. Each way gets a fresh field, because the
    // first one has already changed its text.
    for (int way = 0; way < 2; ++way) {
        Spin s;
        s.setMinValue(min);
        s.setMaxValue(max);
        s.setText(start);
        if (way == 0)
            QTest::keyClick(&s, step > 0 ? Qt::Key_Up : Qt::Key_Down);
        else
            s.stepBy(step);
        QCOMPARE(s.text(), text);
    }
}

void TestSpinEdit::buttons()
{
    Window w;
    QVERIFY(w.ready());
    w.spin->resize(80, 24);
    w.spin->setMinValue(0);
    w.spin->setMaxValue(48);
    w.spin->setValue(47);
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, w.spin->buttonCentre(QStyle::SC_SpinBoxUp));
    QCOMPARE(w.spin->text(), QStringLiteral("48"));
    // A second click at the maximum must neither pass 48 nor wrap round to 0.
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, w.spin->buttonCentre(QStyle::SC_SpinBoxUp));
    QCOMPARE(w.spin->text(), QStringLiteral("48"));
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, w.spin->buttonCentre(QStyle::SC_SpinBoxDown));
    QCOMPARE(w.spin->text(), QStringLiteral("47"));
}

// Steps come only from the buttons and the arrow keys: neither Page Up nor the wheel.
void TestSpinEdit::noOtherSteps()
{
    Spin s;
    s.setMinValue(0);
    s.setMaxValue(48);
    s.setValue(20);
    QTest::keyClick(&s, Qt::Key_PageUp);
    QTest::keyClick(&s, Qt::Key_PageDown);
    QCOMPARE(s.text(), QStringLiteral("20"));
    // An angle delta of 120 is one upward notch of a common mouse wheel, which a stock spin box
    // would take as a step.
    QWheelEvent wheel(QPointF(5, 5), s.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&s, &wheel);
    QCOMPARE(s.text(), QStringLiteral("20"));
}

void TestSpinEdit::typing_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << 0 << "12" << "12";
    QTest::newRow("signs and separator") << 0 << "-+.5" << "-+.5";
    QTest::newRow("letters refused") << 0 << "1a2B" << "12";
    QTest::newRow("space and comma refused") << 0 << " 1,2" << "12";
    // The limit stops the fourth key only; the first three digits stay. A MaxLength of 0, as in
    // the other rows, means no limit.
    QTest::newRow("MaxLength 3") << 3 << "1234" << "123";
    QTest::newRow("no limit") << 0 << "12345678901234" << "12345678901234";
}

void TestSpinEdit::typing()
{
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Spin s;
    s.setMaxLength(maxLength);
    // Clears the initial "0", which would otherwise stand among the typed keys.
    s.setText(QString());
    QTest::keyClicks(&s, keys);
    QCOMPARE(s.text(), text);
    // Enter is refused and leaves the text alone.
    s.lineEdit()->deselect();
    QTest::keyClick(&s, Qt::Key_Return);
    QCOMPARE(s.text(), text);
    // QAbstractSpinBox selects the whole text on Enter. The selection was removed before the key,
    // so one found here would mean the base class had handled it.
    QVERIFY(!s.lineEdit()->hasSelectedText());
}

void TestSpinEdit::writtenTextsAreNotCut()
{
    Spin s;
    s.setMaxLength(2);
    s.setValue(100);
    QCOMPARE(s.text(), QStringLiteral("100"));
    // The cursor goes behind the last digit, so the refused "5" and the Backspace both act at the
    // end of "100".
    s.lineEdit()->setCursorPosition(3);
    QTest::keyClicks(&s, QStringLiteral("5"));
    QCOMPARE(s.text(), QStringLiteral("100"));
    // A text longer than MaxLength must still be open to deletion, though it takes no more
    // characters.
    QTest::keyClick(&s, Qt::Key_Backspace);
    QCOMPARE(s.text(), QStringLiteral("10"));
}

void TestSpinEdit::onChange()
{
    Spin s;
    s.setMinValue(0);
    s.setMaxValue(48);
    QSignalSpy spy(&s, &TSpinEdit::OnChange);
    s.setValue(0); // same text: no change
    QCOMPARE(spy.size(), 0);
    s.setValue(12);
    QCOMPARE(spy.size(), 1);
    // The signal's one checked argument is the field itself, so a handler can tell which field
    // changed.
    QCOMPARE(spy.at(0).at(0).value<QObject *>(), &s);
    // Typing signals at once and unclamped: "12" becomes "123" although the maximum is 48.
    QTest::keyClicks(&s, QStringLiteral("3"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(s.text(), QStringLiteral("123"));
    QTest::keyClicks(&s, QStringLiteral("x")); // refused
    QCOMPARE(spy.size(), 2);
    // 123 - 1 = 122 is clamped to 48 in a single write, so one signal arrives and not a second for
    // the correction.
    QTest::keyClick(&s, Qt::Key_Down); // through the clamping write: 48
    QCOMPARE(spy.size(), 3);
    s.setText(QString());
    QCOMPARE(spy.size(), 4);
}

// QAbstractSpinBox has validation, fixup and correction of its own; none of it may touch the
// text. Measured over everything a field goes through in the window.
void TestSpinEdit::textNeverRewritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("minus alone") << "-";
    QTest::newRow("plus alone") << "+";
    QTest::newRow("decimal") << "1.5";
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("signed") << "+5";
    QTest::newRow("in range") << "20";
    QTest::newRow("letters written by the program") << "abc";
}

void TestSpinEdit::textNeverRewritten()
{
    QFETCH(QString, text);
    Window w;
    QVERIFY(w.ready());
    w.spin->setMinValue(0);
    w.spin->setMaxValue(48);
    w.spin->setText(text);
    // Set up after the text is written, so the count starts at zero. It would also catch a text
    // that was changed and then put back, which comparing texts cannot.
    QSignalSpy spy(w.spin, &TSpinEdit::OnChange);

    w.spin->hide();
    w.spin->show();
    // Leaving by Tab clamps numbers outside 0..48. The table holds none, so here too the text must
    // stay.
    w.enterAndLeave();
    QCOMPARE(w.spin->text(), text);
    w.spin->setFocus(Qt::MouseFocusReason);
    w.after->setFocus(Qt::MouseFocusReason);
    QCOMPARE(w.spin->text(), text);
    w.spin->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.spin, Qt::Key_Return);
    // Calls the base class's own interpretation directly, the step that in a stock spin box may
    // correct the text.
    w.spin->interpretText();
    w.spin->clearFocus();
    QCOMPARE(w.spin->text(), text);
    w.spin->setEnabled(false);
    w.spin->setEnabled(true);
    w.spin->setReadOnly(true);
    w.spin->setReadOnly(false);
    // German uses a comma as decimal separator, so a field that formatted its text by locale could
    // alter "1.5".
    w.spin->setLocale(QLocale(QLocale::German));
    w.spin->setLocale(QLocale::c());
    w.spin->resize(120, 30);
    QEvent style(QEvent::StyleChange);
    QApplication::sendEvent(w.spin, &style);
    // Lets queued events run before the final check, so a delayed rewrite would be seen as well.
    QCoreApplication::processEvents();
    QCOMPARE(w.spin->text(), text);
    QCOMPARE(spy.size(), 0);
}

// Being disabled shuts out the user's keys and clicks, but not setValue(): the program can go on
// updating the display.
void TestSpinEdit::disabledOnlyDisplays()
{
    Window w;
    QVERIFY(w.ready());
    w.spin->setMinValue(0);
    w.spin->setMaxValue(48);
    w.spin->setValue(20);
    w.spin->setEnabled(false);
    QTest::keyClicks(w.spin, QStringLiteral("5"));
    QTest::keyClick(w.spin, Qt::Key_Up);
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, w.spin->buttonCentre(QStyle::SC_SpinBoxUp));
    QCOMPARE(w.spin->text(), QStringLiteral("20"));
    // The program still writes it.
    w.spin->setValue(30);
    QCOMPARE(w.spin->text(), QStringLiteral("30"));
}

ZORVEX_TEST_MAIN(TestSpinEdit)

#include "tst_spinedit.moc"
