// zorvex-clock-ctl: the clock from the command line, over the same link as the panel.

#include "ctl/ctloptions.h"
#include "ctl/ctlsession.h"
#include "ctl/ports.h"
#include "ctl/signalrelay.h"
#include "link/comport.h"
#include "link/settingsfile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>


int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvex-clock-ctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    using namespace zorvex;
    using namespace zorvex::ctl;

    const ParseResult parsed = parseArguments(app.arguments().mid(1));
    if (parsed.help) {
        out << usageText();
        return ExitDone;
    }
    if (!parsed.options) {
        err << "zorvex-clock-ctl: " << parsed.error << '\n' << usageLine() << '\n';
        return ExitUsage;
    }
    Options options = *parsed.options;
    if (options.command == QLatin1String("ports")) {
        printPorts(serialPorts(), options.json, out);
        return ExitDone;
    }
    const PortChoice choice = choosePort(options, workingDirectorySettingsPath());
    if (!choice.settings) {
        err << "zorvex-clock-ctl: " << choice.error << '\n';
        return ExitUsage;
    }
    options.port = choice.settings->Port;

    TComPort port;
    port.setOpenAdvice(OpenAdvice::CommandLine);
    port.setSettings(*choice.settings);
    Session session(&port, options, out, err);
    session.setPortSettings(*choice.settings);
    session.setProgressShown(::isatty(STDERR_FILENO) == 1);

    // SIGINT and SIGTERM reach the event loop through a socket pair.
    SignalRelay relay;
    QObject::connect(&relay, &SignalRelay::signalled, &session, &Session::interrupt);
    QObject::connect(&session, &Session::finished, &app, [](int status) {
        QCoreApplication::exit(status);
    });
    session.start();
    return app.exec();
}
