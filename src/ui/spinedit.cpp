// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "spinedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

#include <climits>

namespace zorvex {

// QAbstractSpinBox keeps a value of its own only in its typed subclasses (QSpinBox and the
// like); used directly it neither parses nor rewrites the text. Measured with Qt 6.4 (see
// tst_spinedit, textNeverRewritten): hiding and showing, focus in and out by Tab, mouse and
// program, Enter, interpretText(), enabling, read-only, locale and style changes leave every
// text alone ("", "-", "1.5", "007", "abc"), with keyboard tracking on or off and with either
// correction mode. Tracking is switched off and fixup() does nothing all the same, so that
// no later Qt can start correcting behind our back. Enter is kept from the base, which would
// select the whole text.
TSpinEdit::TSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    setKeyboardTracking(false);
    setCorrectionMode(CorrectToPreviousValue);
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown = text;
        Q_EMIT OnChange(this);
    });
    writeText(QStringLiteral("0"));
}

int TSpinEdit::value() const
{
    bool ok = false;
    const int result = lineEdit()->text().toInt(&ok, 10);
    return ok ? result : m_min;
}

int TSpinEdit::clamped(int value) const
{
    if (m_max != m_min) {
        if (value < m_min)
            return m_min;
        if (value > m_max)
            return m_max;
    }
    return value;
}

void TSpinEdit::setValue(int value)
{
    writeText(QString::number(clamped(value)));
}

void TSpinEdit::setMinValue(int value)
{
    m_min = value;
}

void TSpinEdit::setMaxValue(int value)
{
    m_max = value;
}

void TSpinEdit::setMaxLength(int length)
{
    m_maxLength = qMax(length, 0);
}

void TSpinEdit::setText(const QString &text)
{
    writeText(text);
}

void TSpinEdit::writeText(const QString &text)
{
    QLineEdit *edit = lineEdit();
    if (text == edit->text())
        return;
    m_writing = true;
    edit->setText(text);
    m_writing = false;
}

void TSpinEdit::stepBy(int steps)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    const qint64 next = qint64(value()) + steps;
    setValue(int(qBound(qint64(INT_MIN), next, qint64(INT_MAX))));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    // Both buttons always work (a step at a bound is clamped back); none while read-only.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    if (m_writing)
        return QValidator::Acceptable;
    // Every user edit (typing, pasting, dropping) may leave only these characters behind, and
    // may not make the text longer than the limit.
    if (m_maxLength > 0 && input.size() > m_maxLength && input.size() > m_shown.size())
        return QValidator::Invalid;
    return allowedCharacters(input) ? QValidator::Acceptable : QValidator::Invalid;
}

bool TSpinEdit::allowedCharacters(const QString &text) const
{
    const QString separator = locale().decimalPoint();
    for (QChar c : text) {
        const bool digit = c.unicode() >= u'0' && c.unicode() <= u'9';
        if (!digit && c != u'+' && c != u'-' && !separator.contains(c))
            return false;
    }
    return true;
}

void TSpinEdit::fixup(QString &input) const
{
    Q_UNUSED(input); // the text stays as typed
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(1);
        event->accept();
        return;
    case Qt::Key_Down:
        stepBy(-1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept(); // no steps of ten
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore(); // refused here; the window may still act on it
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).isPrint() &&
        !allowedCharacters(typed)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::wheelEvent(QWheelEvent *event)
{
    // Scrolling over the window must not change a value on the way.
    event->ignore();
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Opening the context menu or switching to another window is no leaving of the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Only a number outside the range is written again; an empty or non-numeric text reads as
    // MinValue, which needs no clamping, so it stays as it is.
    const int v = value();
    if (clamped(v) != v)
        setValue(v);
}

} // namespace zorvex
