#pragma once

#include <QAbstractSpinBox>

namespace zorvex {

// A whole-number field with up and down buttons. Its text may hold anything typed (digits,
// "+", "-"); a text that is not a number reads as MinValue. Writing Value clamps into
// MinValue..MaxValue (no clamping when they are equal); leaving the field clamps only a number
// outside the range; the buttons and the Up and Down keys step by one through the clamping
// write. OnChange is emitted on every change of the text, typed or written.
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
    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);
    int maxLength() const;
    void setMaxLength(int length); // 0: no limit
    void setText(const QString &text);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void OnChange(QObject *sender);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_min = 0;
    int m_max = 100;
};

} // namespace zorvex
