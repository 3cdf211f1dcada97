// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formbuilder.h"

#include "hexedit.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>

namespace zorvex::form {

namespace {
// The larger of the designed width and the style's size hint, so a width of 0 yields the hint
// itself. The hint depends on the caption, which must therefore be set before the call.
int grownWidth(QWidget *widget, int width)
{
    return std::max(width, widget->sizeHint().width());
}

// A button's caption with the frame and a little air on both sides. (The style's size hint
// asks for at least 80 pixels whatever the caption, more than the designed buttons have.)
int buttonWidth(const QPushButton *button, int width)
{
    // The 16 pixels are 8 for each side: a caption 70 pixels wide turns a designed 75 into 86, one
    // of 50 needs only 66 and leaves 75.
    return std::max(width, button->fontMetrics().horizontalAdvance(button->text()) + 16);
}
} // namespace

QLabel *label(QWidget *parent, const QString &text, int left, int top)
{
    auto *result = new QLabel(text, parent);
    // The size is taken once, from the text given here.
    result->adjustSize();
    result->move(left, top);
    return result;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width, int height)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter pressed in a
    // field could then click it.
    result->setAutoDefault(false);
    // The width is measured with the font and caption the button has now; changing either later
    // does not widen it again.
    result->setGeometry(left, top, buttonWidth(result, width), height);
    return result;
}

QPushButton *button(QWidget *parent, const FieldLimits &field, const QString &caption, int left,
                    int top, int width, int height)
{
    QPushButton *result = button(parent, str(field.name), caption, left, top, width, height);
    setTag(result, field.tag);
    return result;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width, int height)
{
    auto *result = new QCheckBox(caption, parent);
    result->setObjectName(name);
    // A box without caption keeps its designed width; a caption is never cut.
    const int w = caption.isEmpty() ? width : grownWidth(result, width);
    // Without a caption the width is used as passed, so the caller must give one: the default of 0
    // would leave nothing to see.
    result->setGeometry(left, top, w, height);
    return result;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, int left, int top,
                int width, int height)
{
    auto *result = new QLineEdit(text, parent);
    result->setObjectName(name);
    result->setGeometry(left, top, width, height);
    // Setting a text leaves the caret at its end, which would scroll a text longer than the field
    // to its tail; from position 0 its beginning shows.
    result->setCursorPosition(0);
    return result;
}

QLineEdit *displayEdit(QWidget *parent, const QString &name, const QString &text, int left,
                       int top, int width, int height)
{
    QLineEdit *result = edit(parent, name, text, left, top, width, height);
    // Both settings stop only the user; setField() can still write here.
    result->setReadOnly(true);
    result->setEnabled(false);
    return result;
}

TSpinEdit *spinEdit(QWidget *parent, const FieldLimits &field, int value, int left, int top,
                    int width, int height)
{
    return spinEdit(parent, str(field.name), field, value, left, top, width, height);
}

TSpinEdit *spinEdit(QWidget *parent, const QString &name, const FieldLimits &field, int value,
                    int left, int top, int width, int height)
{
    auto *result = new TSpinEdit(parent);
    result->setObjectName(name);
    // Range and length go in before the value, so the value meets the field's own limits.
    result->setMinValue(field.min);
    result->setMaxValue(field.max);
    result->setMaxLength(field.maxLength);
    result->setValue(value);
    result->setGeometry(left, top, width, height);
    return result;
}

THexEdit *hexEdit(QWidget *parent, const FieldLimits &field, int left, int top, int width,
                  int height)
{
    auto *result = new THexEdit(parent);
    result->setObjectName(str(field.name));
    result->setNumBase(ebHex);
    result->setMaxLength(field.maxLength);
    result->setMinValue(field.min);
    result->setMaxValue(field.max);
    // With validation off the range is stored but not enforced: typing is held back only by the
    // base and the length, so a length of 2 admits anything up to FF. The 0 is written after this
    // because a validating field would raise it to the minimum.
    result->setValidate(false);
    result->setValue(0);
    result->setGeometry(left, top, width, height);
    return result;
}

TLED *led(QWidget *parent, const QString &name, TLEDColor color, int left, int top)
{
    auto *result = new TLED(parent);
    result->setObjectName(name);
    result->setColor(color);
    result->move(left, top);
    return result;
}

TLEDLabel *ledLabel(QWidget *parent, const QString &name, TLEDColor color, const QString &caption,
                    int left, int top, int width, int height)
{
    auto *result = new TLEDLabel(parent);
    result->setObjectName(name);
    result->setColor(color);
    result->setCaption(caption);
    // Lamp, a gap of 3, then the caption: grow the control to the caption's width.
    const int needed = 15 + result->fontMetrics().horizontalAdvance(caption) + 4;
    // A caption 80 pixels wide needs 15 + 80 + 4 = 99 and outgrows the default 97; a shorter one
    // keeps the designed width.
    result->setGeometry(left, top, std::max(width, needed), height);
    return result;
}

QDateEdit *datePicker(QWidget *parent, const QString &name, int left, int top, int width,
                      int height)
{
    auto *result = new QDateEdit(QDate::currentDate(), parent);
    result->setObjectName(name);
    result->setGeometry(left, top, width, height);
    return result;
}

QTimeEdit *timePicker(QWidget *parent, const QString &name, int left, int top, int width,
                      int height)
{
    auto *result = new QTimeEdit(QTime::currentTime(), parent);
    result->setObjectName(name);
    result->setGeometry(left, top, width, height);
    return result;
}

QPlainTextEdit *memo(QWidget *parent, const QString &name, int left, int top, int width,
                     int height)
{
    auto *result = new QPlainTextEdit(parent);
    result->setObjectName(name);
    // Each line of text stays on one row, and long ones are reached by scrolling sideways.
    result->setLineWrapMode(QPlainTextEdit::NoWrap);
    result->setGeometry(left, top, width, height);
    return result;
}

QFont condensed(QFont font, QFont::Stretch stretch)
{
    // Works on the caller's copy, so the result must still be set on a control.
    font.setStretch(stretch);
    return font;
}

void setField(QLineEdit *edit, const QString &text)
{
    // Skipping an equal text also keeps the caret and selection, which setText would reset.
    if (edit->text() != text)
        edit->setText(text);
}

void setField(QDateTimeEdit *picker, QDate date)
{
    // An invalid date always differs from the one held, but QDateTimeEdit ignores it, so the old
    // date stays on show.
    if (picker->date() != date)
        picker->setDate(date);
}

void setField(QDateTimeEdit *picker, QTime time)
{
    // Times are compared to the millisecond, so two that look alike in the field may still cause a
    // write.
    if (picker->time() != time)
        picker->setTime(time);
}

void setField(QAbstractButton *box, bool checked)
{
    // A write that changes the state emits toggled, just as a user's click does, but not clicked;
    // handlers connected to toggled therefore run for decoded values too.
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

void setTag(QObject *control, int tag)
{
    // A dynamic property, unless the control's class declares one of this name, so any QObject can
    // carry a tag. Readers must spell the name the same way, capital included.
    control->setProperty("Tag", tag);
}

} // namespace zorvex::form
