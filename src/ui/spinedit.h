// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

namespace zorvex {

// A whole-number field with up and down buttons. Its text may hold anything typed (digits,
// "+", "-", the decimal separator); a text that is not a number reads as MinValue. Writing
// Value clamps into MinValue..MaxValue (no clamping when they are equal); leaving the field
// clamps only a number outside the range; the buttons and the Up and Down keys step by one
// through the clamping write. OnChange is emitted on every change of the text, typed or
// written. The text is ours: QAbstractSpinBox's own value machinery never rewrites it.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int value() const;
    void setValue(int value);
    // The bounds are only stored; they act on the next write of Value or when leaving.
    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length); // 0: no limit; limits typing, never the texts written
    void setText(const QString &text);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void OnChange(QObject *sender);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int clamped(int value) const;
    // Only digits, "+", "-" and the decimal separator.
    bool allowedCharacters(const QString &text) const;
    void writeText(const QString &text);

    int m_min = 0;
    int m_max = 0;
    int m_maxLength = 0;
    bool m_writing = false; // the program is writing the text
    QString m_shown;        // the text as it stood after the last change kept
};

} // namespace zorvex
