// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// THexEdit: which edits it lets through, how Value reads and writes its text, and what
// entering and leaving the field do.

#include "ui/hexedit.h"

#include "testmain.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <memory>

using namespace zorvex;

namespace {

// A shown window holding a plain line edit before and after the field, so focus can come
// and go by Tab.
struct Window
{
    // Owns the three fields: they are created with &top as parent and deleted with it, so the raw
    // pointers below hold for as long as the Window does.
    QWidget top;
    QLineEdit *before;
    THexEdit *edit;
    QLineEdit *after;
    Window()
    {
        auto *layout = new QVBoxLayout(&top);
        // Qt's default Tab order follows the order of construction, so before, edit, after must be
        // created in this sequence for Tab to go from one to the next.
        before = new QLineEdit(&top);
        edit = new THexEdit(&top);
        after = new QLineEdit(&top);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        top.show();
        top.activateWindow();
    }
    // Activation is only requested in the constructor and arrives through the event loop. Callers
    // wait here first, because hasFocus() can only be true in the active window; on a timeout the
    // result is false.
    bool ready() { return QTest::qWaitForWindowActive(&top); }
};

// Configures a field, leaving the text to the caller. Writing the base, the bounds or Validate
// rewrites the text, so a caller that needs a certain start text has to set it after this call.
void setUp(THexEdit &e, int base, bool validate, int min, int max, int maxLength)
{
    e.setNumBase(base);
    e.setMinValue(min);
    e.setMaxValue(max);
    // Switched on only after both bounds are in place: with 16..31 the range would otherwise pass
    // through 16..0, and the text would be clamped to that empty range on the way.
    e.setValidate(validate);
    e.setMaxLength(maxLength);
}

// One editing action on the field, by its keys.
void act(THexEdit &e, const QString &action)
{
    // mid(5) drops the five characters of "type:", so "type:2" types a single 2.
    if (action.startsWith(QLatin1String("type:")))
        QTest::keyClicks(&e, action.mid(5));
    else if (action == QLatin1String("backspace"))
        QTest::keyClick(&e, Qt::Key_Backspace);
    else if (action == QLatin1String("delete"))
        QTest::keyClick(&e, Qt::Key_Delete);
    else if (action == QLatin1String("ctrl+x"))
        QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
    else if (action == QLatin1String("shift+delete"))
        QTest::keyClick(&e, Qt::Key_Delete, Qt::ShiftModifier);
    else if (action == QLatin1String("ctrl+v"))
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    else if (action == QLatin1String("shift+insert"))
        QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier);
    else if (action == QLatin1String("ctrl+c"))
        QTest::keyClick(&e, Qt::Key_C, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+insert"))
        QTest::keyClick(&e, Qt::Key_Insert, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+z"))
        QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+y"))
        QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+backspace"))
        QTest::keyClick(&e, Qt::Key_Backspace, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+delete"))
        QTest::keyClick(&e, Qt::Key_Delete, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+k"))
        QTest::keyClick(&e, Qt::Key_K, Qt::ControlModifier);
    else if (action == QLatin1String("ctrl+u"))
        QTest::keyClick(&e, Qt::Key_U, Qt::ControlModifier);
    else if (action == QLatin1String("enter"))
        QTest::keyClick(&e, Qt::Key_Return);
    else if (action == QLatin1String("escape"))
        QTest::keyClick(&e, Qt::Key_Escape);
    else
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
}

} // namespace

// Qt Test runs a slot ending in _data first, to fill the table for the test of the same name; the
// names and types in QFETCH must match the columns added there. Every test builds its own field,
// so the clipboard is the one thing that lasts from test to test, and the tests that use it set it
// first.
class TestHexEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newField();
    void typing_data();
    void typing();
    void editing_data();
    void editing();
    void contextMenu();
    void dropRefused();
    void inputMethod_data();
    void inputMethod();
    void valueReads_data();
    void valueReads();
    void valueWrites_data();
    void valueWrites();
    void boundsNeverNegative();
    void writesReadAndWriteValue_data();
    void writesReadAndWriteValue();
    void writtenTextsAreNotCut();
    void writtenTextsStillJudgeEdits();
    void onChange();
    void leaving_data();
    void leaving();
    void autoSelect_data();
    void autoSelect();
};

void TestHexEdit::newField()
{
    THexEdit e;
    QCOMPARE(e.text(), QStringLiteral("0"));
    QCOMPARE(e.value(), 0);
    QCOMPARE(e.numBase(), int(ebHex));
    QCOMPARE(e.minValue(), 0);
    // With both bounds at 0 the range holds nothing but 0, which does no harm while Validate
    // starts out false.
    QCOMPARE(e.maxValue(), 0);
    QVERIFY(!e.validate());
    QVERIFY(e.autoSelect());
    QCOMPARE(e.maxLength(), 0);
    QCOMPARE(e.property("Value").toInt(), 0);
}

// The keys go one by one into an emptied field, and the text column is what remains once the
// refused ones are left out. A refused key doesn't stop the ones after it.
void TestHexEdit::typing_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("hex 1 f gives 1F") << 16 << false << 0 << 0 << 0 << "1f" << "1F";
    QTest::newRow("hex G refused") << 16 << false << 0 << 0 << 0 << "G" << "";
    QTest::newRow("hex g refused") << 16 << false << 0 << 0 << 0 << "1g" << "1";
    QTest::newRow("minus refused") << 16 << false << 0 << 0 << 0 << "-1" << "1";
    QTest::newRow("space, dot, plus refused") << 16 << false << 0 << 0 << 0 << " .+A" << "A";
    QTest::newRow("oct 8 refused") << 8 << false << 0 << 0 << 0 << "8" << "";
    QTest::newRow("oct 7 accepted") << 8 << false << 0 << 0 << 0 << "178" << "17";
    // 1 and 0 go in, 2 is refused, and the last 1 still goes in: 101.
    QTest::newRow("bin 2 refused") << 2 << false << 0 << 0 << 0 << "1021" << "101";
    QTest::newRow("dec A refused") << 10 << false << 0 << 0 << 0 << "9a0" << "90";
    // FF is 255, far above the 31 given as maximum, and its two digits just fill the MaxLength of
    // 2.
    QTest::newRow("range ignored without Validate")
        << 16 << false << 0 << 31 << 2 << "ff" << "FF";
    // In hex "20" is 32, one more than the maximum, so the 0 is refused and the 2 stays.
    QTest::newRow("Validate 0..31: 2 then 0 refused at 0")
        << 16 << true << 0 << 31 << 0 << "20" << "2";
    QTest::newRow("Validate 0..31: 1 then F accepted")
        << 16 << true << 0 << 31 << 0 << "1f" << "1F";
    // 1F0 is 496, while the 1F before it is exactly the maximum of 31: the upper bound itself is
    // allowed.
    QTest::newRow("Validate 0..31: a third digit refused")
        << 16 << true << 0 << 31 << 0 << "1f0" << "1F";
    // The text is judged after each key, not when the entry is complete. "1" is below 16, so under
    // this range even 1F can't be typed from an empty field.
    QTest::newRow("Validate 16..31: single digits refused")
        << 16 << true << 16 << 31 << 0 << "1" << "";
    QTest::newRow("MaxLength 2 stops the third digit")
        << 16 << false << 0 << 0 << 2 << "123" << "12";
    // Fifteen hex digits are more than an int can hold; without Validate the size of the number
    // doesn't limit the text.
    QTest::newRow("no limit: many digits") << 16 << false << 0 << 0 << 0
                                           << "123456789ABCDEF" << "123456789ABCDEF";
}

void TestHexEdit::typing()
{
    QFETCH(int, base);
    QFETCH(bool, validate);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    THexEdit e;
    setUp(e, base, validate, min, max, maxLength);
    // Has to come after setUp, which leaves a number in the field; the keys would otherwise be
    // added to that number.
    e.setText(QString());
    QTest::keyClicks(&e, keys);
    QCOMPARE(e.text(), text);
    // Every row that ends in 1F is in base 16, so 31 is the right value for all of them.
    if (text == QLatin1String("1F"))
        QCOMPARE(e.value(), 31);
}

// All rows are in hex. Each gives the text, the selection or caret and the clipboard before one
// action, then the text and the clipboard expected after it.
void TestHexEdit::editing_data()
{
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart"); // the caret when selLength is 0
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");

    // Stands in the clipboard for actions that should not write to it. If a refused cut copied its
    // selection all the same, "F" would be found in its place.
    const QString keep = QStringLiteral("keep");
    // Pasting over a selection is judged on the text the paste produces.
    QTest::newRow("paste F over the 1 of 12 gives F2")
        << false << 0 << 0 << 0 << "12" << 0 << 1 << "F" << "ctrl+v" << "F2" << "F";
    // F2 is 242 and the maximum 0x20 is 32, so the paste is refused as a whole and the selected 1
    // is not lost either.
    QTest::newRow("paste judged on F2, out of range")
        << true << 0 << 0x20 << 0 << "12" << 0 << 1 << "F" << "ctrl+v" << "12" << "F";
    QTest::newRow("paste judged on F2, in range")
        << true << 0 << 0xF2 << 0 << "12" << 0 << 1 << "F" << "shift+insert" << "F2" << "F";
    QTest::newRow("paste at the caret") << false << 0 << 0 << 0 << "12" << 1 << 0 << "AB"
                                        << "shift+insert" << "1AB2" << "AB";
    // Unlike typing, which turns a lower-case letter into upper case, a paste is taken as it
    // stands, and "f" is no digit in that form.
    QTest::newRow("paste of lower case refused")
        << false << 0 << 0 << 0 << "12" << 0 << 1 << "f" << "ctrl+v" << "12" << "f";
    QTest::newRow("paste of a sign refused")
        << false << 0 << 0 << 0 << "12" << 2 << 0 << "-1" << "ctrl+v" << "12" << "-1";
    // Replacing the selection with an empty text would delete "12"; the paste has to do nothing
    // instead.
    QTest::newRow("paste without clipboard text refused, selection kept")
        << false << 0 << 0 << 0 << "12" << 0 << 2 << "" << "ctrl+v" << "12" << "";
    QTest::newRow("paste cut to MaxLength")
        << false << 0 << 0 << 2 << "" << 0 << 0 << "1234" << "ctrl+v" << "12" << "1234";
    // The order of the two steps decides this row: 1FF is 511 and within 0x20..0xFFF, but cut to
    // two characters it is 1F, or 31, which is below the minimum of 32.
    QTest::newRow("paste cut to MaxLength, then judged")
        << true << 0x20 << 0xFFF << 2 << "" << 0 << 0 << "1FF" << "ctrl+v" << "" << "1FF";

    QTest::newRow("backspace") << true << 0 << 31 << 0 << "1F" << 2 << 0 << keep << "backspace"
                               << "1" << keep;
    // Removing the F would leave "1", which is below 16; deletions are judged on their result just
    // as insertions are.
    QTest::newRow("backspace to below MinValue refused")
        << true << 16 << 31 << 0 << "1F" << 2 << 0 << keep << "backspace" << "1F" << keep;
    QTest::newRow("backspace removes the selection")
        << false << 0 << 0 << 0 << "123" << 0 << 2 << keep << "backspace" << "3" << keep;
    // An empty text counts as 0, so the last digit can go only if 0 lies within the range. The
    // next row has the minimum at 1 and keeps its digit.
    QTest::newRow("backspace empties when 0 is in range")
        << true << 0 << 31 << 0 << "1" << 1 << 0 << keep << "backspace" << "" << keep;
    QTest::newRow("backspace emptying refused when 0 is out of range")
        << true << 1 << 31 << 0 << "1" << 1 << 0 << keep << "backspace" << "1" << keep;
    QTest::newRow("delete after the caret")
        << false << 0 << 0 << 0 << "123" << 1 << 0 << keep << "delete" << "13" << keep;
    // Deleting the 1 would leave F, which is 15 and just below the minimum of 16.
    QTest::newRow("delete to below MinValue refused")
        << true << 16 << 31 << 0 << "1F" << 0 << 0 << keep << "delete" << "1F" << keep;
    QTest::newRow("delete removes the selection")
        << false << 0 << 0 << 0 << "123" << 1 << 1 << keep << "delete" << "13" << keep;
    // A refused cut leaves the clipboard alone too.
    QTest::newRow("cut") << false << 0 << 0 << 0 << "1F" << 1 << 1 << keep << "ctrl+x" << "1"
                         << "F";
    QTest::newRow("cut by shift+delete")
        << false << 0 << 0 << 0 << "1F" << 1 << 1 << keep << "shift+delete" << "1" << "F";
    QTest::newRow("cut to below MinValue refused")
        << true << 16 << 31 << 0 << "1F" << 1 << 1 << keep << "ctrl+x" << "1F" << keep;
    // Cutting the same selection is refused under this range, but a copy leaves the text alone, so
    // there is no result to judge.
    QTest::newRow("copy, even in range checking")
        << true << 16 << 31 << 0 << "1F" << 1 << 1 << keep << "ctrl+c" << "1F" << "F";
    QTest::newRow("copy by ctrl+insert")
        << false << 0 << 0 << 0 << "1F" << 0 << 2 << keep << "ctrl+insert" << "1F" << "1F";
    // Keys outside the list change nothing.
    QTest::newRow("undo refused")
        << false << 0 << 0 << 0 << "1" << 1 << 0 << keep << "type:2" << "12" << keep;
    QTest::newRow("ctrl+z refused")
        << false << 0 << 0 << 0 << "12" << 2 << 0 << keep << "ctrl+z" << "12" << keep;
    QTest::newRow("ctrl+y refused")
        << false << 0 << 0 << 0 << "12" << 2 << 0 << keep << "ctrl+y" << "12" << keep;
    // For this key and the three after it the caret stands where a plain line edit would find text
    // to remove: at the end for Ctrl+Backspace and Ctrl+U, at the start for Ctrl+Delete and
    // Ctrl+K.
    QTest::newRow("ctrl+backspace refused")
        << false << 0 << 0 << 0 << "12" << 2 << 0 << keep << "ctrl+backspace" << "12" << keep;
    QTest::newRow("ctrl+delete refused")
        << false << 0 << 0 << 0 << "12" << 0 << 0 << keep << "ctrl+delete" << "12" << keep;
    QTest::newRow("ctrl+k refused")
        << false << 0 << 0 << 0 << "12" << 0 << 0 << keep << "ctrl+k" << "12" << keep;
    QTest::newRow("ctrl+u refused")
        << false << 0 << 0 << 0 << "12" << 2 << 0 << keep << "ctrl+u" << "12" << keep;
    QTest::newRow("enter refused")
        << false << 0 << 0 << 0 << "12" << 0 << 2 << keep << "enter" << "12" << keep;
    QTest::newRow("escape refused")
        << false << 0 << 0 << 0 << "12" << 0 << 2 << keep << "escape" << "12" << keep;
    // The whole 1F is selected, so the result is A, or 10, and in range. Judged as an addition,
    // 1FA would be 506 and refused.
    QTest::newRow("typing replaces the selection")
        << true << 0 << 31 << 0 << "1F" << 0 << 2 << keep << "type:a" << "A" << keep;
    // The f would replace the 1 and give FF, or 255, so it is refused. The expected 1F is the
    // untouched start text.
    QTest::newRow("typing over a selection judged on the result")
        << true << 0 << 31 << 0 << "1F" << 0 << 1 << keep << "type:f" << "1F" << keep;
}

void TestHexEdit::editing()
{
    QFETCH(bool, validate);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);

    THexEdit e;
    setUp(e, ebHex, validate, min, max, maxLength);
    // Set after setUp so that the start text is not rewritten or clamped by the setters.
    e.setText(start);
    if (selLength > 0)
        e.setSelection(selStart, selLength);
    else
        e.setCursorPosition(selStart);
    // The clipboard belongs to the whole application, so it is set anew for each row; what an
    // earlier row cut or copied would otherwise still be there.
    QApplication::clipboard()->setText(clipboard);

    // A QFAIL inside act() returns from act() only. For an unknown action the failure is recorded,
    // and the lines below still run.
    act(e, action);
    // setText() clears a line edit's undo history, so this row first types a 2 to have a step that
    // could be undone. Ctrl+Z must then leave 12 and not go back to 1.
    if (QTest::currentDataTag() == QLatin1String("undo refused"))
        act(e, QStringLiteral("ctrl+z"));
    QCOMPARE(e.text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
}

// Sends the event straight to the field and looks for the menu among its children. This relies on
// the menu being opened without waiting for it to close, as the lines after sendEvent could not
// run otherwise.
void TestHexEdit::contextMenu()
{
    THexEdit e;
    setUp(e, ebHex, true, 0, 31, 0);
    e.setText(QStringLiteral("12"));
    // Both menu actions work on this selected 1. The refused paste has to leave it selected, or
    // the Delete after it would not give 2.
    e.setSelection(0, 1);
    QApplication::clipboard()->setText(QStringLiteral("F"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), e.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&e, &event);
    auto *menu = e.findChild<QMenu *>();
    QVERIFY(menu);
    QStringList texts;
    QAction *paste = nullptr;
    QAction *remove = nullptr;
    for (QAction *a : menu->actions()) {
        texts << a->text();
        // Matched by its start because the shortcut may follow the label in the text of an entry.
        // The labels are compared in English, so a loaded translation would break the search.
        if (a->text().startsWith(QLatin1String("&Paste")))
            paste = a;
        if (a->text() == QLatin1String("Delete"))
            remove = a;
    }
    const QString all = texts.join(QLatin1Char(' '));
    QVERIFY2(!all.contains(QLatin1String("Undo")) && !all.contains(QLatin1String("Redo")),
             qPrintable(all));
    // Stops the test if either entry was not found, before the null pointer would be used.
    QVERIFY(paste && remove);
    // "F2" is out of range: refused.
    paste->trigger();
    QCOMPARE(e.text(), QStringLiteral("12"));
    // Deleting the "1" leaves "2", in range.
    remove->trigger();
    QCOMPARE(e.text(), QStringLiteral("2"));
    menu->close();
}

void TestHexEdit::dropRefused()
{
    THexEdit e;
    e.setText(QStringLiteral("12"));
    QVERIFY(!e.acceptDrops());
    QMimeData data;
    // A 5 is a valid digit and Validate is off, so 125 would pass as an edit; the text stays 12
    // because drops as such are refused.
    data.setText(QStringLiteral("5"));
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&e, &drop);
    QCOMPARE(e.text(), QStringLiteral("12"));
}

// Preedit is the text still being composed, commit the text the input method hands over as final.
// Both arrive in one event.
void TestHexEdit::inputMethod_data()
{
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    // Committed letters are upper-cased as typed ones are, unlike pasted ones.
    QTest::newRow("digits, upper-cased") << "" << "af" << "12AF";
    QTest::newRow("letter beyond F refused") << "" << "g" << "12";
    // The 1 would be a valid digit if it were committed; it is refused for being a composition.
    QTest::newRow("composition refused") << "1" << "" << "12";
    // The 3 alone would be accepted, but the event is taken or refused as a whole.
    QTest::newRow("commit with composition refused") << "x" << "3" << "12";
}

void TestHexEdit::inputMethod()
{
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, text);
    THexEdit e;
    e.setText(QStringLiteral("12"));
    QInputMethodEvent event(preedit, {});
    // By default a commit string replaces nothing and goes in at the caret, which setText() left
    // at the end: 12 and AF give 12AF.
    event.setCommitString(commit);
    QApplication::sendEvent(&e, &event);
    QCOMPARE(e.text(), text);
}

void TestHexEdit::valueReads_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("hex 1F") << 16 << "1F" << 31;
    QTest::newRow("empty") << 16 << "" << 0;
    QTest::newRow("leading zeros") << 16 << "007" << 7;
    QTest::newRow("dec 255") << 10 << "255" << 255;
    QTest::newRow("oct 17") << 8 << "17" << 15;
    QTest::newRow("bin 101") << 2 << "101" << 5;
    QTest::newRow("hex largest int") << 16 << "7FFFFFFF" << INT_MAX;
    // Twelve F digits are 2^48 - 1. Kept to the low 32 bits they would read as -1, so the reading
    // has to stop at INT_MAX instead of wrapping.
    QTest::newRow("beyond int saturates") << 16 << "FFFFFFFFFFFF" << INT_MAX;
    // setText() doesn't filter what it is given. Reading stops at the z with 1F, or 31, and the 9
    // behind it no longer counts.
    QTest::newRow("written non-digit ends the number") << 16 << "1Fz9" << 31;
}

void TestHexEdit::valueReads()
{
    QFETCH(int, base);
    QFETCH(QString, text);
    QFETCH(int, value);
    THexEdit e;
    // The base comes before the text because changing it converts the text: "101" set first would
    // be read as hex 257 and rewritten in binary as 100000001, not read as 5.
    e.setNumBase(base);
    e.setText(text);
    QCOMPARE(e.value(), value);
}

void TestHexEdit::valueWrites_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("text");
    QTest::newRow("-5 shows 0") << 16 << false << 0 << 0 << -5 << "0";
    // Clamping to the range gives 3; the 0 that a negative number otherwise becomes would lie
    // below the minimum.
    QTest::newRow("-5 with Validate 3..9 shows 3") << 16 << true << 3 << 9 << -5 << "3";
    QTest::newRow("0") << 16 << false << 0 << 0 << 0 << "0";
    QTest::newRow("255 upper case") << 16 << false << 0 << 0 << 255 << "FF";
    // 40 is 28 in hex and is shown although it exceeds 31. The next row turns Validate on, and the
    // same 40 becomes 31, or 1F.
    QTest::newRow("beyond MaxValue without Validate") << 16 << false << 0 << 31 << 40 << "28";
    QTest::newRow("above MaxValue clamped") << 16 << true << 0 << 31 << 40 << "1F";
    QTest::newRow("below MinValue clamped") << 16 << true << 5 << 31 << 2 << "5";
    QTest::newRow("dec") << 10 << false << 0 << 0 << 31 << "31";
    QTest::newRow("oct") << 8 << false << 0 << 0 << 8 << "10";
    QTest::newRow("bin") << 2 << false << 0 << 0 << 5 << "101";
    QTest::newRow("largest int") << 16 << false << 0 << 0 << INT_MAX << "7FFFFFFF";
}

void TestHexEdit::valueWrites()
{
    QFETCH(int, base);
    QFETCH(bool, validate);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, write);
    QFETCH(QString, text);
    THexEdit e;
    setUp(e, base, validate, min, max, 0);
    e.setValue(write);
    QCOMPARE(e.text(), text);
}

// The field has no way to show a sign, so a negative bound is stored as 0.
void TestHexEdit::boundsNeverNegative()
{
    THexEdit e;
    e.setMaxValue(-1);
    QCOMPARE(e.maxValue(), 0);
    e.setMinValue(-3);
    QCOMPARE(e.minValue(), 0);
}

// Writing NumBase, MinValue, MaxValue or Validate reads Value and writes it again.
void TestHexEdit::writesReadAndWriteValue_data()
{
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("start");
    // The name of the property to write; its argument is an int in every row, so that one table
    // can serve numbers, bases and the bool Validate.
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("text");
    // The value has to be read in the old base and written in the new one: 1F is 31. Read as
    // decimal after the change, the number would end at the F and give 1.
    QTest::newRow("NumBase hex to dec") << false << 0 << "1F" << "NumBase" << int(ebDec) << "31";
    QTest::newRow("NumBase hex to bin") << false << 0 << "1F" << "NumBase" << int(ebBin)
                                        << "11111";
    // The base stays hex, yet the text is still rewritten, which drops the leading zeros.
    QTest::newRow("NumBase canonical form") << false << 0 << "007" << "NumBase" << int(ebHex)
                                            << "7";
    QTest::newRow("NumBase unknown ignored") << false << 0 << "1F" << "NumBase" << 7 << "1F";
    // FF is 255 and is brought down to 31, or 1F, as soon as Validate is on, without waiting for
    // an edit.
    QTest::newRow("Validate on clamps at once") << false << 31 << "FF" << "Validate" << 1
                                                << "1F";
    QTest::newRow("MaxValue with Validate clamps") << true << 255 << "FF" << "MaxValue" << 10
                                                   << "A";
    QTest::newRow("MaxValue without Validate keeps") << false << 255 << "FF" << "MaxValue" << 1
                                                     << "FF";
    // The 5 is raised to the new minimum of 20, which is 14 in hex.
    QTest::newRow("MinValue with Validate clamps") << true << 255 << "5" << "MinValue" << 20
                                                   << "14";
    // Validate is false already, and writing false again still reads the empty text as 0 and shows
    // it.
    QTest::newRow("empty becomes 0") << false << 0 << "" << "Validate" << 0 << "0";
}

void TestHexEdit::writesReadAndWriteValue()
{
    QFETCH(bool, validate);
    QFETCH(int, max);
    QFETCH(QString, start);
    QFETCH(QString, write);
    QFETCH(int, argument);
    QFETCH(QString, text);
    THexEdit e;
    e.setMaxValue(max);
    e.setValidate(validate);
    // Set last, since the two writes above would already rewrite it: "007" or an empty text would
    // no longer be there for the write under test.
    e.setText(start);
    // setProperty() returns false for a name that is not a declared property, so a misspelt name
    // in the table fails here.
    QVERIFY(e.setProperty(write.toLatin1().constData(), argument));
    QCOMPARE(e.text(), text);
}

// What the program writes is shown whole, whatever MaxLength says; MaxLength is for typing.
void TestHexEdit::writtenTextsAreNotCut()
{
    THexEdit e;
    e.setMaxLength(2);
    e.setValue(255);
    QCOMPARE(e.text(), QStringLiteral("FF"));
    // The conversion makes the text longer, from FF to 255. Cut to the two characters of MaxLength
    // it would be 25, and the value would be lost.
    e.setNumBase(ebDec);
    QCOMPARE(e.text(), QStringLiteral("255"));
    QCOMPARE(e.value(), 255);
    // Too long already: typing is refused, shortening allowed.
    e.setCursorPosition(3);
    QTest::keyClicks(&e, QStringLiteral("1"));
    QCOMPARE(e.text(), QStringLiteral("255"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("25"));
}

// Whatever the program wrote, even a text that fails the test, the next edit is judged.
void TestHexEdit::writtenTextsStillJudgeEdits()
{
    THexEdit e;
    // An empty range: the field shows MaxValue, and no edit can pass.
    setUp(e, ebHex, true, 10, 5, 0);
    QCOMPARE(e.text(), QStringLiteral("5"));
    // 55 in hex is 85 and above the maximum of 5. The Backspace below would leave an empty text,
    // which counts as 0 and is under the minimum of 10.
    QTest::keyClicks(&e, QStringLiteral("5"));
    QCOMPARE(e.text(), QStringLiteral("5"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("5"));

    THexEdit f;
    // Validate is off here, so only the test for digits can refuse. "zz1" fails it, and so does
    // the "z" a Backspace would leave: unlike a text that is too long, this one can't be shortened
    // step by step.
    f.setText(QStringLiteral("zz"));
    QTest::keyClicks(&f, QStringLiteral("1"));
    QCOMPARE(f.text(), QStringLiteral("zz"));
    QTest::keyClick(&f, Qt::Key_Backspace);
    QCOMPARE(f.text(), QStringLiteral("zz"));
}

void TestHexEdit::onChange()
{
    THexEdit e;
    // Counts from here on, so whatever the constructor did to the text is not included.
    QSignalSpy spy(&e, &THexEdit::OnChange);
    e.setValue(0); // unchanged text: no change
    QCOMPARE(spy.size(), 0);
    e.setValue(31);
    QCOMPARE(spy.size(), 1);
    // The signal carries the field itself as its argument, typed as a QObject pointer.
    QCOMPARE(spy.at(0).at(0).value<QObject *>(), &e);
    QTest::keyClicks(&e, QStringLiteral("1"));
    QCOMPARE(spy.size(), 2);
    QTest::keyClicks(&e, QStringLiteral("x")); // refused: no change
    QCOMPARE(spy.size(), 2);
}

void TestHexEdit::leaving_data()
{
    QTest::addColumn<bool>("validate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros dropped") << false << "007" << "7";
    QTest::newRow("emptied field shows 0") << false << "" << "0";
    QTest::newRow("zeros only") << false << "000" << "0";
    QTest::newRow("canonical stays") << false << "1F" << "1F";
    QTest::newRow("Validate keeps typed in range") << true << "01F" << "1F";
}

void TestHexEdit::leaving()
{
    QFETCH(bool, validate);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    Window w;
    QVERIFY(w.ready());
    // The maximum of 31 takes effect only in the row with Validate on.
    setUp(*w.edit, ebHex, validate, 0, 31, 0);
    w.edit->setFocus(Qt::TabFocusReason);
    QVERIFY(w.edit->hasFocus());
    w.edit->selectAll();
    // Emptying the field passes in the Validate row too, as the empty text counts as 0 and the
    // range starts there.
    QTest::keyClick(w.edit, Qt::Key_Delete);
    QTest::keyClicks(w.edit, typed);
    // While the field has the focus the text stays as typed, leading zeros included; it is tidied
    // only on leaving. In the Validate row 0, 01 and 01F are all within 0..31.
    QCOMPARE(w.edit->text(), typed);
    QTest::keyClick(w.edit, Qt::Key_Tab);
    QVERIFY(w.after->hasFocus());
    QCOMPARE(w.edit->text(), text);
}

void TestHexEdit::autoSelect_data()
{
    QTest::addColumn<bool>("autoSelect");
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Tab selects all") << true << true << "1F";
    QTest::newRow("mouse click selects nothing") << true << false << "";
    QTest::newRow("Tab without AutoSelect") << false << true << "";
}

void TestHexEdit::autoSelect()
{
    QFETCH(bool, autoSelect);
    QFETCH(bool, byTab);
    QFETCH(QString, selected);
    Window w;
    QVERIFY(w.ready());
    w.edit->setAutoSelect(autoSelect);
    w.edit->setValue(31);
    // The focus has to start elsewhere, or the Tab or click below would not make the field gain
    // it.
    w.before->setFocus();
    QVERIFY(w.before->hasFocus());
    // The two ways in differ in the focus reason Qt passes on, Tab or mouse, and AutoSelect is
    // expected to act on the first alone.
    if (byTab)
        QTest::keyClick(w.before, Qt::Key_Tab);
    else
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(4, w.edit->height() / 2));
    QVERIFY(w.edit->hasFocus());
    QCOMPARE(w.edit->selectedText(), selected);
}

ZORVEX_TEST_MAIN(TestHexEdit)

#include "tst_hexedit.moc"
