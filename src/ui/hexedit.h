// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class QValidator;

namespace zorvex {

enum TEditBase { ebHex = 16, ebDec = 10, ebOct = 8, ebBin = 2 };

// A line edit for a non-negative number in a chosen base: only digits of the base can be
// typed, pasted or left behind by an edit; optionally held within MinValue..MaxValue; shown
// again in canonical form when the field is left.
//
// Every edit the user makes is judged on the text it would leave behind and dropped silently
// when that text fails acceptable(). Undo, redo, drag and drop, the middle-button paste and
// input-method text other than plain digits are refused.
class THexEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int NumBase READ numBase WRITE setNumBase)
    Q_PROPERTY(int MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool Validate READ validate WRITE setValidate)
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool AutoSelect READ autoSelect WRITE setAutoSelect)
public:
    explicit THexEdit(QWidget *parent = nullptr);

    int numBase() const { return m_base; }
    void setNumBase(int base); // 16, 10, 8 or 2; other values are ignored
    int minValue() const { return m_min; }
    void setMinValue(int value);
    int maxValue() const { return m_max; }
    void setMaxValue(int value);
    bool validate() const { return m_validate; }
    void setValidate(bool validate);
    int value() const;
    void setValue(int value);

    // Longest text the user can enter, 0 for no limit. Texts the program writes are never cut.
    // (Hides QLineEdit's, whose limit would also cut the numbers the program writes.)
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    // Shows the text as it stands, without any test (hides QLineEdit's, for the same reason).
    void setText(const QString &text);

    // The acceptance test of a candidate text.
    bool acceptable(const QString &candidate) const;

Q_SIGNALS:
    // On every change of the text, typed or written.
    void OnChange(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class Judge;
    friend class Judge;
    // Whether the line edit may keep the text an edit produced.
    bool allows(const QString &candidate) const;
    void writeText(const QString &text);
    void cutChecked();
    void pasteChecked();
    void deleteChecked();

    int m_base = ebHex;
    int m_min = 0;
    int m_max = 0;
    bool m_validate = false;
    int m_maxLength = 0;
    bool m_autoSelect = true;
    bool m_writing = false; // the program is writing the text
    QString m_shown;        // the text as it stood after the last change kept
    QValidator *m_judge = nullptr;
};

} // namespace zorvex
