// The link's extras: the clock set from the computer's clock, its Settings item, the hooks
// that hand the link the computer's clock and the port's line time, and the traffic monitor.

#include "zorvexmain.h"

#include "formbuilder.h"
#include "trafficwindow.h"

#include "clock/computertime.h"
#include "link/comport.h"
#include "link/linkoptions.h"
#include "link/timesync.h"

#include <QAction>
#include <QMenu>

namespace zorvex {

void TForm1::createLinkExtras(const QString &iniPath)
{
    m_linkOptionsPath = iniPath;
    m_link->setComputerTime(std::make_shared<ClockComputerTime>());
    m_link->setLineTime([this](int characters) { return lineTimeMs(ComPort1->settings(), characters); });

    Settings1->addSeparator();
    SetClockTimeOnConnect1 = Settings1->addAction(str("Set clock &time on connect"));
    SetClockTimeOnConnect1->setObjectName(str("SetClockTimeOnConnect1"));
    SetClockTimeOnConnect1->setCheckable(true);

    LinkOptions options;
    loadLinkOptions(options, m_linkOptionsPath); // a missing or unreadable file leaves them off
    SetClockTimeOnConnect1->setChecked(options.setClockTimeOnConnect);
    m_link->setSetTimeOnConnect(options.setClockTimeOnConnect);

    form::onTriggered(SetClockTimeOnConnect1, this, &TForm1::SetClockTimeOnConnect1Click);

    View1->addSeparator();
    TrafficMonitor1 = View1->addAction(str("&Traffic monitor..."));
    TrafficMonitor1->setObjectName(str("TrafficMonitor1"));
    form::onTriggered(TrafficMonitor1, this, &TForm1::TrafficMonitor1Click);
}

void TForm1::TrafficMonitor1Click(QObject *)
{
    if (!m_trafficWindow) {
        m_trafficWindow = new TrafficWindow(&m_link->traffic(), this);
        m_trafficWindow->setFont(font());
    }
    m_trafficWindow->show();
    m_trafficWindow->raise();
    m_trafficWindow->activateWindow();
}

void TForm1::SetClockTimeOnConnect1Click(QObject *)
{
    const bool on = SetClockTimeOnConnect1->isChecked();
    m_link->setSetTimeOnConnect(on);
    LinkOptions options;
    loadLinkOptions(options, m_linkOptionsPath);
    options.setClockTimeOnConnect = on;
    storeLinkOptions(options, m_linkOptionsPath); // remembered when the file can be written
}

} // namespace zorvex
