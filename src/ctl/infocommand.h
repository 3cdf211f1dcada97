// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessioncommand.h"

#include <QJsonObject>

namespace zorvex::ctl {

// info: waits for a reply to every read of the re-read list, prints what the clock told
// (JSON or a line per group for people) and ends.
class InfoCommand : public SessionCommand
{
public:
    using SessionCommand::SessionCommand;
    void progress() override;

private:
    QJsonObject json() const;
    void printForPeople();
};

} // namespace zorvex::ctl
