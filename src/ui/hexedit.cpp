// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hexedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <climits>

namespace zorvex {

namespace {

// "0" to "9" and "A" to "F" stand for 0 to 15; anything else is no digit (-1).
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isDigitText(const QString &text)
{
    for (QChar c : text) {
        if (digitValue(c) < 0)
            return false;
    }
    return true;
}

} // namespace

// The line edit asks this after every change the user makes and undoes a change it refuses.
// (QLineEdit runs its validator for typing, deleting, cutting, pasting and input-method text
// alike, and restores the text and caret of before the edit, without a beep.)
class THexEdit::Judge : public QValidator
{
public:
    explicit Judge(THexEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {
    }
    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos);
        return m_edit->allows(input) ? Acceptable : Invalid;
    }

private:
    THexEdit *m_edit;
};

THexEdit::THexEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_judge = new Judge(this);
    setValidator(m_judge);
    // Text dropped from elsewhere is refused, like any edit not in the list of allowed ones.
    setAcceptDrops(false);
    setDragEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown = text;
        Q_EMIT OnChange(this);
    });
    writeText(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------------------------
// Value and its bounds

bool THexEdit::acceptable(const QString &candidate) const
{
    qint64 value = 0;
    for (QChar c : candidate) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= m_base)
            return false;
        // Saturate above the int range: a long text of digits is simply "too big".
        value = qMin<qint64>(value * m_base + digit, qint64(INT_MAX) + 1);
    }
    if (m_validate)
        return value >= m_min && value <= m_max;
    return true;
}

bool THexEdit::allows(const QString &candidate) const
{
    if (m_writing)
        return true;
    // The length limit stops an edit from making the text longer than the limit; a longer text
    // the program wrote may still be shortened.
    if (m_maxLength > 0 && candidate.size() > m_maxLength && candidate.size() > m_shown.size())
        return false;
    return acceptable(candidate);
}

int THexEdit::value() const
{
    // Digit by digit; a character that is no digit of the base (only the program can put one
    // there) ends the number. Numbers beyond the int range read as the largest int.
    qint64 result = 0;
    for (QChar c : text()) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= m_base)
            break;
        result = qMin<qint64>(result * m_base + digit, INT_MAX);
    }
    return int(result);
}

void THexEdit::setValue(int value)
{
    if (value < 0)
        value = 0;
    if (m_validate) {
        if (value < m_min)
            value = m_min;
        if (value > m_max)
            value = m_max;
    }
    writeText(QString::number(value, m_base).toUpper());
}

void THexEdit::setNumBase(int base)
{
    if (base != ebHex && base != ebDec && base != ebOct && base != ebBin)
        return;
    const int old = value();
    m_base = base;
    setValue(old);
}

void THexEdit::setMinValue(int value)
{
    m_min = qMax(value, 0);
    setValue(this->value());
}

void THexEdit::setMaxValue(int value)
{
    m_max = qMax(value, 0);
    setValue(this->value());
}

void THexEdit::setValidate(bool validate)
{
    m_validate = validate;
    setValue(value());
}

void THexEdit::setMaxLength(int length)
{
    m_maxLength = qMax(length, 0);
}

void THexEdit::setText(const QString &text)
{
    writeText(text);
}

void THexEdit::writeText(const QString &text)
{
    if (text == QLineEdit::text())
        return;
    m_writing = true;
    QLineEdit::setText(text);
    m_writing = false;
}

// ---------------------------------------------------------------------------------------------
// Editing

void THexEdit::cutChecked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    QString candidate = text();
    candidate.remove(selectionStart(), selectedText().size());
    // Judged before anything reaches the clipboard: a refused cut leaves it alone too.
    if (!allows(candidate))
        return;
    copy();
    del();
}

void THexEdit::pasteChecked()
{
    if (isReadOnly())
        return;
    QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    // Like typing, a paste cannot make the text longer than the limit: what does not fit is
    // left out, and the text that results is what gets judged.
    if (m_maxLength > 0) {
        const int kept = int(text().size() - selectedText().size());
        clip.truncate(qMax(m_maxLength - kept, 0));
        if (clip.isEmpty() && !hasSelectedText())
            return;
    }
    insert(clip); // judged by the line edit's validator
}

void THexEdit::deleteChecked()
{
    if (!isReadOnly() && hasSelectedText())
        del(); // judged by the line edit's validator
}

void THexEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                              Qt::MetaModifier);
    const int key = event->key();

    // Copy, cut and paste by their standard keys and, on every platform, by the Insert and
    // Delete combinations.
    if (event->matches(QKeySequence::Copy) ||
        (key == Qt::Key_Insert && mods == Qt::ControlModifier)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut) ||
        (key == Qt::Key_Delete && mods == Qt::ShiftModifier)) {
        cutChecked();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) ||
        (key == Qt::Key_Insert && mods == Qt::ShiftModifier)) {
        pasteChecked();
        event->accept();
        return;
    }

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Refused here; the window may still act on it.
        event->ignore();
        return;
    case Qt::Key_Backspace:
        // Plain Backspace (Shift+Backspace is the same); deleting a word and the like is
        // refused.
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier)
            QLineEdit::keyPressEvent(event); // judged by the line edit's validator
        event->accept();
        return;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier)
            QLineEdit::keyPressEvent(event); // judged by the line edit's validator
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QLineEdit::keyPressEvent(event); // caret and selection only
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->accept(); // refused: an undo would bring back a text nobody judged
        return;
    }

    const QString typed = event->text();
    if (typed.isEmpty()) {
        QLineEdit::keyPressEvent(event); // no character: nothing for the text
        return;
    }
    const bool plain = (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                       Qt::NoModifier;
    const QString upper = typed.toUpper();
    if (plain && isDigitText(upper)) {
        // "a" is entered as "A"; the validator judges the text with the selection replaced.
        QKeyEvent upperEvent(event->type(), key, event->modifiers(), upper, event->isAutoRepeat(),
                             ushort(event->count()));
        QLineEdit::keyPressEvent(&upperEvent);
    }
    // Any other character, control characters included, is dropped silently.
    event->accept();
}

void THexEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only a plain commit of digits counts, as if they were typed; compositions in progress
    // and replacements of surrounding text are refused.
    const QString upper = event->commitString().toUpper();
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 && !upper.isEmpty() &&
        isDigitText(upper)) {
        QInputMethodEvent digits;
        digits.setCommitString(upper);
        QLineEdit::inputMethodEvent(&digits);
    }
    event->accept();
}

void THexEdit::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void THexEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button would paste the selection buffer unasked.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void THexEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Our own menu, so that every entry goes through the checks above and nothing offers undo.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    auto entry = [menu](const QString &text, QKeySequence::StandardKey key, bool enabled) {
        QString label = text;
        if (key != QKeySequence::UnknownKey)
            label += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(label);
        action->setEnabled(enabled);
        return action;
    };

    connect(entry(QLineEdit::tr("Cu&t"), QKeySequence::Cut, writable && selected),
            &QAction::triggered, this, &THexEdit::cutChecked);
    connect(entry(QLineEdit::tr("&Copy"), QKeySequence::Copy, selected), &QAction::triggered,
            this, &QLineEdit::copy);
    connect(entry(QLineEdit::tr("&Paste"), QKeySequence::Paste,
                  writable && !QApplication::clipboard()->text().isEmpty()),
            &QAction::triggered, this, &THexEdit::pasteChecked);
    connect(entry(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, writable && selected),
            &QAction::triggered, this, &THexEdit::deleteChecked);
    menu->addSeparator();
    connect(entry(QLineEdit::tr("Select All"), QKeySequence::SelectAll,
                  !text().isEmpty() && selectedText() != text()),
            &QAction::triggered, this, &QLineEdit::selectAll);

    menu->popup(event->globalPos());
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void THexEdit::focusInEvent(QFocusEvent *event)
{
    // QLineEdit selects the whole text when entered by Tab, Backtab or a shortcut and not
    // when entered by a mouse click, which is just what AutoSelect asks for.
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (!m_autoSelect && !hadSelection && hasSelectedText())
        deselect();
}

void THexEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Opening the context menu or switching to another window is no leaving of the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    setValue(value());
}

} // namespace zorvex
