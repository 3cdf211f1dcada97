// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-clock-ctl: the clock from the command line, over the same link as the panel.

#include "ctl/ctloptions.h"
#include "ctl/ctlsession.h"
#include "ctl/historycommand.h"
#include "ctl/mqttcommand.h"
#include "ctl/ports.h"
#include "ctl/signalrelay.h"
#include "link/settingsfile.h"
#include "serial/comport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <unistd.h>


// Parses the command line and runs one command, returning its status as the process's exit status.
// Help, version, port listing and history commands are answered straight away, without an event
// loop or a chosen port. Everything else first needs port settings from choosePort, then runs as
// an MqttCommand or a Session inside the event loop. There a SignalRelay passes signals to the
// command's interrupt, and the command's finished signal ends the loop with its status.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvex-clock-ctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    using namespace zorvex;
    using namespace zorvex::ctl;

    // The first argument is the program's own name, so it is dropped before parsing.
    const ParseResult parsed = parseArguments(app.arguments().mid(1));
    if (parsed.help) {
        out << (parsed.helpFor ? commandHelpText(*parsed.helpFor) : usageText());
        return ExitDone;
    }
    if (parsed.version) {
        out << "zorvex-clock-ctl " ZORVEX_VERSION "\n";
        return ExitDone;
    }
    // Tested after help and version, which return without looking at the options; past this point
    // the optional holds a value and can be dereferenced.
    if (!parsed.options) {
        err << "zorvex-clock-ctl: " << parsed.error << '\n' << usageLine() << '\n';
        return ExitUsage;
    }
    // A copy that can be changed: the port chosen further down is written back into it.
    Options options = *parsed.options;
    if (options.command == Command::Ports) {
        printPorts(serialPorts(), options.json, out);
        return ExitDone;
    }
    if (isHistoryCommand(options.command)) {
        // The sensor history, without a port.
        HistoryRequest request;
        // Any history command other than clocks and export becomes a summary.
        request.what = options.command == Command::HistoryClocks   ? HistoryRequest::What::Clocks
                       : options.command == Command::HistoryExport ? HistoryRequest::What::Export
                                                                   : HistoryRequest::What::Summary;
        request.database = options.database;
        request.from = options.from;
        request.to = options.to;
        request.clock = options.clock;
        request.json = options.json;
        request.csv = options.csv;
        request.byDay = options.by == QLatin1String("day");
        QFile output;
        output.open(stdout, QIODevice::WriteOnly);
        // A short write makes the output callback return false, so runHistory learns that the
        // bytes did not all go out.
        const int status = runHistory(
            request, [&output](const QByteArray &bytes) { return output.write(bytes) == bytes.size(); },
            [&err](const QString &text) { err << "zorvex-clock-ctl: " << text << '\n'; },
            QDateTime::currentMSecsSinceEpoch());
        // Buffered output may fail only here, for example on a full disk. That turns success into
        // ExitFile, while an earlier failure keeps its own status.
        if (!output.flush() && status == ExitDone)
            return ExitFile;
        return status;
    }
    const PortChoice choice = choosePort(options, workingDirectorySettingsPath());
    if (!choice.settings) {
        err << "zorvex-clock-ctl: " << choice.error << '\n';
        return ExitUsage;
    }
    options.port = choice.settings->Port;

    if (options.command == Command::Mqtt) {
        // Checked before the port opens: a bad option or file writes nothing to the clock.
        const MqttSetup setup = mqttSetup(options.mqtt);
        if (!setup.broker) {
            err << "zorvex-clock-ctl: mqtt: " << setup.error << '\n';
            // The usage line follows only errors in the options; with another status it would not
            // help.
            if (setup.status == ExitUsage)
                err << usageLine() << '\n';
            return setup.status;
        }
        if (!setup.warning.isEmpty())
            err << "zorvex-clock-ctl: mqtt: warning: " << setup.warning << '\n';
        // The stream is buffered, so without this a warning could stay unseen while the event loop
        // runs.
        err.flush();
        MqttCommand command(*choice.settings, options.mqtt, *setup.broker, err);
        SignalRelay relay;
        QObject::connect(&relay, &SignalRelay::signalled, &command, &MqttCommand::interrupt);
        QObject::connect(&command, &MqttCommand::finished, &app, [](int status) {
            QCoreApplication::exit(status);
        });
        command.start();
        return app.exec();
    }

    TComPort port;
    port.setOpenAdvice(OpenAdvice::CommandLine);
    port.setSettings(*choice.settings);
    Session session(&port, options, out, err);
    session.setPortSettings(*choice.settings);
    // Progress is meant for a terminal; with stderr redirected to a file or pipe it is off.
    session.setProgressShown(::isatty(STDERR_FILENO) == 1);

    // SIGINT and SIGTERM reach the event loop through a socket pair.
    SignalRelay relay;
    QObject::connect(&relay, &SignalRelay::signalled, &session, &Session::interrupt);
    // The status given to exit becomes the return value of exec below, and so of the process.
    QObject::connect(&session, &Session::finished, &app, [](int status) {
        QCoreApplication::exit(status);
    });
    session.start();
    return app.exec();
}
