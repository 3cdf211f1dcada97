// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfixture.h"

#include "clock/alarms.h"
#include "ui/appcursor.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTime>
#include <QTimeEdit>

namespace zorvex {

// Builds the window over a fake port and lets a test drive it without waiting for timers: clicks,
// ticks and received lines are all made by direct calls. The results are read back as written
// bytes, visible message boxes, memo lines and alarm rows. rowText() and setRow() share one text
// form for a row, so a test can set and compare rows as strings.
WindowFixture::WindowFixture(const QByteArray &iniText, const QString &settingsName)
    : m_settingsName(settingsName)
{
    // The file is closed at the end of this block, so the text is on disk before the form gets the
    // path.
    if (!iniText.isEmpty()) {
        QFile ini(settingsPath());
        if (ini.open(QIODevice::WriteOnly))
            ini.write(iniText);
    }
    m_form = std::make_unique<TForm1>(settingsPath(), &m_port, nullptr, panelSettingsPath());
}


WindowFixture::~WindowFixture()
{
    // The boxes are found through the form, so they go first. The form then goes while m_port,
    // which it holds a pointer to, still exists.
    closeBoxes();
    m_form.reset();
    AppCursor::setArrow();
}

void WindowFixture::clickOpen()
{
    QTest::mouseClick(m_form->OpenButton, Qt::LeftButton);
}

QByteArray WindowFixture::tick()
{
    m_form->Timer1Timer();
    return m_port.takeWrites().join();
}

// Pass the line without its ending, as CR LF is added here.
void WindowFixture::reply(const QByteArray &line)
{
    m_port.receive(line + "\r\n");
}

void WindowFixture::runQueued()
{
    // Posted calls only: the 200 ms and 500 ms timers of the window do not get a turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

static QList<QMessageBox *> visibleBoxes(const TForm1 &form, const QString &name)
{
    QList<QMessageBox *> result;
    // A box that was closed may still be a child of the form, so only visible ones count.
    for (QMessageBox *box : form.findChildren<QMessageBox *>(name))
        if (box->isVisible())
            result.append(box);
    return result;
}

QList<QMessageBox *> WindowFixture::errorBoxes() const
{
    return visibleBoxes(*m_form, QStringLiteral("ErrorBox"));
}

QList<QMessageBox *> WindowFixture::messageBoxes() const
{
    return visibleBoxes(*m_form, QStringLiteral("MessageBox"));
}

// Deletes the boxes, hidden ones too, so pointers from errorBoxes() or messageBoxes() are invalid
// afterwards.
void WindowFixture::closeBoxes()
{
    if (!m_form)
        return;
    for (QMessageBox *box : m_form->findChildren<QMessageBox *>())
        delete box;
}

QStringList WindowFixture::commandMemoLines() const
{
    const QString text = m_form->CommandMemo->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is handled apart.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Six parts with blanks between: "E 12345-- 07:30 - P-S- 10" is an enabled row with the first five
// days checked, 07:30, the hour not ignored, the Pon and Sound boxes checked and 10 in the spin
// edit.
QString rowText(const AlarmRow &r)
{
    QString days;
    const auto weekdays = r.weekdays();
    for (int d = 0; d < 7; ++d)
        days += weekdays[d]->isChecked() ? QChar(u'1' + d) : QChar(u'-');
    auto mark = [](const QCheckBox *box, char16_t letter) {
        return box->isChecked() ? QChar(letter) : QChar(u'-');
    };
    return QStringList{QString(mark(r.AlmEnableCheckBox, u'E')), days,
                       r.AlmTimePicker->time().toString(QStringLiteral("HH:mm")),
                       QString(mark(r.AlmIgnoreHourCheckBox, u'I')),
                       QString(mark(r.AlmPonCheckBox, u'P')) + mark(r.AlmPoffCheckBox, u'F')
                           + mark(r.AlmSoundCheckBox, u'S') + mark(r.AlmRelOnCheckBox, u'R'),
                       QString::number(r.AlmSpinEdit->value())}
        .join(QLatin1Char(' '));
}

void setRow(const AlarmRow &r, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    // The sizes checked here keep the indexes below in range. On a mismatch the macro records the
    // failure and leaves this function alone, with the row unchanged; the calling test runs on.
    QVERIFY2(parts.size() == 6 && parts[1].size() == 7 && parts[4].size() == 4, qPrintable(text));
    auto set = [](QCheckBox *box, bool checked) {
        // Blocked signals keep the window's handlers from running for each box that is set.
        const QSignalBlocker block(box);
        box->setChecked(checked);
    };
    set(r.AlmEnableCheckBox, parts[0] == QLatin1String("E"));
    const auto weekdays = r.weekdays();
    // The position picks the day and anything but "-" checks it, so the digit itself is not looked
    // at.
    for (int d = 0; d < 7; ++d)
        set(weekdays[d], parts[1][d] != u'-');
    r.AlmTimePicker->setTime(QTime::fromString(parts[2], QStringLiteral("HH:mm")));
    set(r.AlmIgnoreHourCheckBox, parts[3] == QLatin1String("I"));
    set(r.AlmPonCheckBox, parts[4][0] != u'-');
    set(r.AlmPoffCheckBox, parts[4][1] != u'-');
    set(r.AlmSoundCheckBox, parts[4][2] != u'-');
    set(r.AlmRelOnCheckBox, parts[4][3] != u'-');
    r.AlmSpinEdit->setValue(parts[5].toInt());
}

// The index in the list is the row number, counted from 0.
QStringList allRows(const TForm1 &form)
{
    QStringList rows;
    for (int r = 0; r < AlarmRowCount; ++r)
        rows.append(rowText(form.alarmRow(r)));
    return rows;
}

} // namespace zorvex
