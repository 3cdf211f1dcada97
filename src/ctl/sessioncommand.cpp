// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sessioncommand.h"

#include "alarmscommands.h"
#include "infocommand.h"
#include "measurecommand.h"
#include "monitorcommand.h"
#include "paramscommands.h"
#include "sendcommand.h"
#include "timecommands.h"

namespace zorvex::ctl {

namespace {

// ports and the history commands open no port, and mqtt keeps a link of its own that outlives
// a lost port (MqttCommand): main runs them without a session.
class PortlessCommand : public SessionCommand
{
public:
    PortlessCommand(Session &session, Command command)
        : SessionCommand(session)
        , m_command(command)
    {
    }
    Prepared prepare() override
    {
        return Prepared::failing(ExitUsage, QStringLiteral("%1 opens no port").arg(commandName(m_command)));
    }

private:
    Command m_command;
};

} // namespace

std::unique_ptr<SessionCommand> makeSessionCommand(Session &session, Command command)
{
    switch (command) {
    case Command::Info: return std::make_unique<InfoCommand>(session);
    case Command::TimeGet: return std::make_unique<TimeGetCommand>(session);
    case Command::TimeSync: return std::make_unique<TimeSyncCommand>(session);
    case Command::TimeSet: return std::make_unique<TimeSetCommand>(session);
    case Command::AlarmsSave: return std::make_unique<AlarmsSaveCommand>(session);
    case Command::AlarmsLoad: return std::make_unique<AlarmsLoadCommand>(session);
    case Command::ParamsSave: return std::make_unique<ParamsSaveCommand>(session);
    case Command::ParamsLoad: return std::make_unique<ParamsLoadCommand>(session);
    case Command::Measure: return std::make_unique<MeasureCommand>(session);
    case Command::Send: return std::make_unique<SendCommand>(session);
    case Command::Monitor: return std::make_unique<MonitorCommand>(session);
    case Command::Ports:
    case Command::HistoryClocks:
    case Command::HistoryExport:
    case Command::HistorySummary:
    case Command::Mqtt:
        break;
    }
    return std::make_unique<PortlessCommand>(session, command);
}

} // namespace zorvex::ctl
