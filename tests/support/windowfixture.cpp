#include "windowfixture.h"

#include "ui/appcursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace zorvex {

WindowFixture::WindowFixture(const QByteArray &iniText)
    : m_previousDir(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
    if (!iniText.isEmpty()) {
        QFile ini(m_dir.filePath(QStringLiteral("ZorvexClock.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(iniText);
    }
    m_form = std::make_unique<TForm1>(&m_port);
}

WindowFixture::~WindowFixture()
{
    closeBoxes();
    m_form.reset();
    AppCursor::setArrow();
    QDir::setCurrent(m_previousDir);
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
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace zorvex
