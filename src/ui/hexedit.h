#pragma once

#include <QLineEdit>

namespace zorvex {

enum TEditBase { ebHex = 16, ebDec = 10, ebOct = 8, ebBin = 2 };

// A line edit for a non-negative number in a chosen base: only digits of the base can be
// typed, pasted or left behind by an edit; optionally held within MinValue..MaxValue; shown
// again in canonical form when the field is left.
class THexEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int NumBase READ numBase WRITE setNumBase)
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool Validate READ validate WRITE setValidate)
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    explicit THexEdit(QWidget *parent = nullptr);

    int numBase() const { return m_base; }
    void setNumBase(int base);
    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);
    bool validate() const { return m_validate; }
    void setValidate(bool validate);
    int value() const;
    void setValue(int value);

    // The acceptance test of a candidate text.
    bool acceptable(const QString &candidate) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int m_base = ebHex;
    int m_min = 0;
    int m_max = 0;
    bool m_validate = false;
};

} // namespace zorvex
