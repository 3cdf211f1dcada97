#include "historyhook.h"

#include "historywindow.h"

#include "link/clockport.h"
#include "link/linkoptions.h"
#include "ui/zorvexmain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

namespace zorvex {

QString historySettingsPath()
{
    return panelSettingsPath();
}

HistoryHook::HistoryHook(TForm1 &form, const QString &databasePath, const QString &settingsPath)
    : QObject(&form), m_form(form), m_databasePath(databasePath), m_settingsPath(settingsPath)
{
    m_recorder = new HistoryRecorder(databasePath, this);
    const bool record = loadRecordMeasurements(settingsPath);
    m_recorder->setEnabled(record);

    connect(&form, &TForm1::measurementDecoded, m_recorder, [this](const MeasurementReply &r) {
        m_recorder->measurementDecoded(r.light, r.temperature, r.humidity, r.airPressure);
    });
    connect(&form, &TForm1::offsetsDecoded, m_recorder, [this](const OffsetReply &r) {
        m_recorder->offsetsDecoded(r.TempOffsetSpinEdit, r.HumidityOffsetSpinEdit,
                                   r.PressureOffsetSpinEdit);
    });
    connect(&form, &TForm1::identityDecoded, m_recorder, [this](QChar letter, const QString &text) {
        switch (letter.unicode()) {
        case u'P':
            m_recorder->deviceDecoded(text);
            break;
        case u'V':
            m_recorder->versionDecoded(text);
            break;
        case u'O':
            m_recorder->selfAddressDecoded(text);
            break;
        default:
            m_recorder->readEnded(text);
        }
    });
    if (ClockPort *port = form.port()) {
        connect(port, &ClockPort::afterOpen, m_recorder, &HistoryRecorder::portOpened);
        connect(port, &ClockPort::afterClose, m_recorder, &HistoryRecorder::portClosed);
    }
    connect(m_recorder, &HistoryRecorder::message, this, &HistoryHook::showMessage);

    // "Sensor history..." after the ten tab items, "Record measurements" under Settings.
    m_history = new QAction(tr("Sensor &history..."), this);
    m_history->setObjectName(QStringLiteral("SensorHistory1"));
    const QList<QAction *> viewItems = form.View1->actions();
    const qsizetype after = viewItems.indexOf(form.Measurements1);
    form.View1->insertAction(after >= 0 && after + 1 < viewItems.size() ? viewItems[after + 1]
                                                                        : nullptr,
                             m_history);
    connect(m_history, &QAction::triggered, this, &HistoryHook::openWindow);

    form.Settings1->addSeparator();
    m_record = form.Settings1->addAction(tr("&Record measurements"));
    m_record->setObjectName(QStringLiteral("RecordMeasurements1"));
    m_record->setCheckable(true);
    m_record->setChecked(record);
    // While it is off, the status bar says so.
    auto *off = new QLabel(QStringLiteral("Not recording"), form.StatusBar1);
    off->setObjectName(QStringLiteral("RecordingOffLabel"));
    form.StatusBar1->addPermanentWidget(off);
    off->setHidden(record);
    connect(m_record, &QAction::toggled, this, [this, off](bool on) {
        m_recorder->setEnabled(on);
        off->setHidden(on);
        storeRecordMeasurements(on, m_settingsPath);
    });
}

HistoryHook::~HistoryHook()
{
    delete m_window;
}

void HistoryHook::openWindow()
{
    if (!m_window) {
        m_window = new HistoryWindow(m_databasePath, m_recorder);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // It has no parent widget, so it would count as a main window and keep the program
        // running after Exit on the panel; the panel alone decides when the program ends.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HistoryHook::showMessage(const QString &text)
{
    if (!m_box) {
        m_box = new QMessageBox(QMessageBox::Warning, tr("Sensor history"), text,
                                QMessageBox::Ok, &m_form);
        m_box->setObjectName(QStringLiteral("HistoryMessageBox"));
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        m_box->setModal(false);
    } else {
        m_box->setText(text);
    }
    m_box->show();
}

} // namespace zorvex
