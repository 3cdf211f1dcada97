// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "setupdialog.h"

#include "serial/comport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvex {

namespace {

// The parity and flow-control entries as shown; the English words stay the settings file's
// values (each item's data), so accept() stores them whatever the language.
[[maybe_unused]] constexpr const char *lineWords[] = {
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "None"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Odd"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Even"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Mark"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Space"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Hardware"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Software"),
    QT_TRANSLATE_NOOP("zorvex::SetupDialog", "Custom"),
};

// How makeList() shows its entries. Either way the untranslated entry is kept as the item's data,
// so a Translated list has to be read back through currentData(), while an AsIs list may be read
// through currentText().
enum class Shown { AsIs, Translated };

// The current entry is set only after the loop, because a combo box selects the first item added
// to it by itself. When current is not among the entries, indexOf() gives -1, and accept() then
// leaves that setting of the port as it was.
QComboBox *makeList(const QString &objectName, const QStringList &entries, const QString &current,
                    QWidget *parent, Shown shown = Shown::AsIs)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setEditable(false);
    for (const QString &entry : entries)
        list->addItem(shown == Shown::Translated
                          ? QCoreApplication::translate("zorvex::SetupDialog",
                                                        entry.toUtf8().constData())
                          : entry,
                      entry);
    // No entry equal to the current value: the list shows no selection.
    list->setCurrentIndex(int(entries.indexOf(current)));
    return list;
}

} // namespace

// The system is asked for its ports once, here; a port plugged in while the dialog is open is not
// listed but can still be typed in.
SetupDialog::SetupDialog(TComPort *port, QWidget *parent)
    : SetupDialog(port, availablePortNames(), parent)
{
}

// The port is used again in accept(), so it must not be null and must outlive the dialog's use.
SetupDialog::SetupDialog(TComPort *port, const QStringList &portNames, QWidget *parent)
    : QDialog(parent)
    , m_port(port)
{
    build(portNames);
}

QStringList SetupDialog::availablePortNames()
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names.append(info.portName());
    return names;
}

// The found ports plus the current one, so that a port not plugged in at the moment can still be
// shown as selected. Found "ttyUSB1" and "ttyS0" with current "ttyUSB0" gives "ttyS0", "ttyUSB0",
// "ttyUSB1". Sorting is by character, so "COM10" comes before "COM3".
QStringList SetupDialog::portEntries(const QStringList &found, const QString &current)
{
    QStringList entries = found;
    if (!current.isEmpty())
        entries.append(current);
    entries.removeAll(QString());
    std::sort(entries.begin(), entries.end()); // plain text order, letter case counting
    // unique() drops only neighbouring duplicates, so it relies on the sort before it; a current
    // port that was also found is then listed once.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// Fills the lists from the port's settings and wires the buttons. Nothing is written to the port
// here; that waits for accept().
void SetupDialog::build(const QStringList &portNames)
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(tr("Setup"));
    setModal(true);

    const PortSettings settings = m_port->settings();

    auto *group = new QGroupBox(tr(" Settings "), this);
    group->setObjectName(QStringLiteral("SettingsGroupBox"));
    m_portList = makeList(QStringLiteral("PortComboBox"), portEntries(portNames, settings.Port),
                          settings.Port, group);
    m_baudRateList = makeList(QStringLiteral("BaudRateComboBox"), baudRateTexts(),
                              baudRateToStr(settings.BaudRate), group);
    m_dataBitsList = makeList(QStringLiteral("DataBitsComboBox"), dataBitsTexts(),
                              dataBitsToStr(settings.DataBits), group);
    m_stopBitsList = makeList(QStringLiteral("StopBitsComboBox"), stopBitsTexts(),
                              stopBitsToStr(settings.StopBits), group);
    m_parityList = makeList(QStringLiteral("ParityComboBox"), parityTexts(),
                            parityToStr(settings.Parity), group, Shown::Translated);
    m_flowControlList = makeList(QStringLiteral("FlowControlComboBox"), flowControlTexts(),
                                 flowControlToStr(settings.flowControlName()), group,
                                 Shown::Translated);
    // A port served over the network is typed in: it is in no list of this computer's ports.
    m_portList->setEditable(true);
    // Pressing Enter on a typed name does not add it to the list; accept() reads the edit text, so
    // the name counts all the same.
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    // portEntries() lists any non-empty current port, so the index is negative only when the
    // port's name is empty.
    if (m_portList->currentIndex() < 0)
        m_portList->setEditText(settings.Port);

    auto *form = new QFormLayout(group);
    form->addRow(tr("Port"), m_portList);
    form->addRow(tr("Baud rate"), m_baudRateList);
    form->addRow(tr("Data bits"), m_dataBitsList);
    form->addRow(tr("Stop bits"), m_stopBitsList);
    form->addRow(tr("Parity"), m_parityList);
    form->addRow(tr("Flow control"), m_flowControlList);

    auto *okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("OkButton"));
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(okButton, &QPushButton::clicked, this, &SetupDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &SetupDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    // Over raw TCP the server's line settings apply, whatever is chosen here.
    m_networkNote = new QLabel(tr("A port on another computer: rfc2217://HOST:PORT sets the "
                                              "line as chosen here;\ntcp://HOST:PORT keeps the "
                                              "server's settings."),
                               this);
    m_networkNote->setObjectName(QStringLiteral("NetworkNote"));
    const auto followPort = [this](const QString &text) {
        const bool raw = text.trimmed().startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive);
        for (QComboBox *line : {m_baudRateList, m_dataBitsList, m_stopBitsList, m_parityList,
                                m_flowControlList})
            line->setEnabled(!raw);
    };
    connect(m_portList, &QComboBox::editTextChanged, this, followPort);
    followPort(m_portList->currentText());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_networkNote);
    layout->addLayout(buttons);
    // Comes last, since the size hint is right only once the layout holds everything.
    setFixedSize(sizeHint());
}

// Starts from the port's present settings and replaces only what the dialog has a value for, so an
// empty port name or a list without a selection keeps the old setting.
void SetupDialog::accept()
{
    PortSettings settings = m_port->settings();
    const QString port = m_portList->currentText().trimmed();
    if (!port.isEmpty())
        settings.Port = port;
    if (m_baudRateList->currentIndex() >= 0)
        settings.BaudRate = strToBaudRate(m_baudRateList->currentText());
    if (m_dataBitsList->currentIndex() >= 0)
        settings.DataBits = strToDataBits(m_dataBitsList->currentText());
    if (m_stopBitsList->currentIndex() >= 0)
        settings.StopBits = strToStopBits(m_stopBitsList->currentText());
    // Parity and flow control are read from the item data, as their visible text may be translated
    // and would not convert back.
    if (m_parityList->currentIndex() >= 0)
        settings.Parity = strToParity(m_parityList->currentData().toString());
    if (m_flowControlList->currentIndex() >= 0)
        settings.setFlowControlName(strToFlowControl(m_flowControlList->currentData().toString()));
    // Set before the dialog closes, so the port already has the new settings when exec() returns.
    m_port->setSettings(settings);
    QDialog::accept();
}

// Blocks until the dialog is closed. True means OK was pressed and the settings are in the port;
// after Cancel the port is untouched.
bool ShowSetupDialog(TComPort *port, QWidget *parent)
{
    SetupDialog dialog(port, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zorvex
