// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers that place the window's controls at fixed positions on their panels, the way
// the window is laid out: absolute coordinates, with widths grown to the text where a caption
// would not fit otherwise, so no caption is ever cut off whatever font the system gives.

#include "led.h"

#include "clock/fieldlimits.h"
#include "link/latin1.h"

#include <QFont>
#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QDate;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTime;
class QTimeEdit;
class QWidget;

namespace zorvex {

class THexEdit;
class TSpinEdit;

namespace form {

// A static caption; its size follows its text.
QLabel *label(QWidget *parent, const QString &text, int left, int top);
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width = 75, int height = 25);
// A button a shared handler tells apart by its tag: named and tagged by its FieldLimits.
QPushButton *button(QWidget *parent, const FieldLimits &field, const QString &caption, int left,
                    int top, int width = 75, int height = 25);
QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width = 0, int height = 17);
// A single-line text field.
QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, int left, int top,
                int width, int height = 21);
// A field that only shows what the clock reported: disabled and read-only.
QLineEdit *displayEdit(QWidget *parent, const QString &name, const QString &text, int left,
                       int top, int width, int height = 21);
// Spin and hex fields take their range and length from their FieldLimits, and their name too
// unless one is given (an alarm row's, "Alm07" and the FieldLimits' name).
TSpinEdit *spinEdit(QWidget *parent, const FieldLimits &field, int value, int left, int top,
                    int width, int height = 22);
TSpinEdit *spinEdit(QWidget *parent, const QString &name, const FieldLimits &field, int value,
                    int left, int top, int width, int height = 22);
// Hexadecimal, not validated while typed.
THexEdit *hexEdit(QWidget *parent, const FieldLimits &field, int left, int top, int width,
                  int height = 21);
TLED *led(QWidget *parent, const QString &name, TLEDColor color, int left, int top);
TLEDLabel *ledLabel(QWidget *parent, const QString &name, TLEDColor color, const QString &caption,
                    int left, int top, int width = 97, int height = 17);
QDateEdit *datePicker(QWidget *parent, const QString &name, int left, int top, int width,
                      int height = 21);
QTimeEdit *timePicker(QWidget *parent, const QString &name, int left, int top, int width,
                      int height = 21);
QPlainTextEdit *memo(QWidget *parent, const QString &name, int left, int top, int width,
                     int height);

// The font in a narrower face of its family, for a text that would not fit its control in the
// usual one (QFont::SemiCondensed, QFont::Condensed).
QFont condensed(QFont font, QFont::Stretch stretch);

// What a decoder shows, written only when it differs from what the control holds. The clock
// repeats most values poll after poll, and Qt 6.4 does the whole work of a write even when
// nothing changes: QLineEdit::setText lays its text out again and QDateTimeEdit::setTime
// reformats and re-validates, several microseconds a field. A hex field keeps its own setText.
void setField(QLineEdit *edit, const QString &text);
void setField(THexEdit *edit, const QString &text) = delete;
void setField(QDateTimeEdit *picker, QDate date);
void setField(QDateTimeEdit *picker, QTime time);
void setField(QAbstractButton *box, bool checked);

// Sets the integer tag by which a shared handler tells its controls apart.
void setTag(QObject *control, int tag);

// The window's handlers take the control that fired as their Sender: runs handler(control) on
// the window each time the control sends `signal` (a toggle, a changed date, ...).
template <typename Control, typename Signal, typename Window>
void connectSender(Control *control, Signal signal, Window *window,
                   void (Window::*handler)(QObject *))
{
    QObject::connect(control, signal, window,
                     [control, window, handler] { (window->*handler)(control); });
}

// The same for a button's click and a menu item's trigger.
template <typename Button, typename Window>
void onClick(Button *button, Window *window, void (Window::*handler)(QObject *))
{
    connectSender(button, &Button::clicked, window, handler);
}
template <typename Action, typename Window>
void onTriggered(Action *action, Window *window, void (Window::*handler)(QObject *))
{
    connectSender(action, &Action::triggered, window, handler);
}

} // namespace form
} // namespace zorvex
