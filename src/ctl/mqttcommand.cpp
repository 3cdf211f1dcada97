// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqttcommand.h"

#include "ctloptions.h"
#include "ctlsession.h"
#include "mqttbridge.h"

#include "clock/clockmodel.h"
#include "clock/computertime.h"
#include "link/clocklink.h"
#include "serial/comport.h"
#include "serial/comportidentity.h"
#include "link/timesync.h"
#include "mqtt/client.h"

#include <QCryptographicHash>

namespace zorvex::ctl {

using namespace zorvex::mqtt;

// Keeps a clock's serial link and an MQTT bridge running together until interrupted. mqttSetup()
// turns the options into broker settings or a first error; the constructor then wires port, link,
// model and watcher, and start() opens the port. The bridge is created once, as soon as an id is
// known, and from then on the model's signals push values into it. A lost port is closed and
// watched while the bridge, link and model stay in place, so portReturned() only has to reopen the
// port and restart the tick. Both ends of the run go through finish().
QString topicPrefixProblem(const QString &prefix)
{
    if (prefix.isEmpty())
        return QStringLiteral("is empty");
    if (prefix.contains(u'+') || prefix.contains(u'#'))
        return QStringLiteral("holds a wildcard (+ or #)");
    if (prefix.startsWith(u'/') || prefix.endsWith(u'/'))
        return QStringLiteral("begins or ends with /");
    if (prefix.contains(QChar(0)))
        return QStringLiteral("holds a NUL");
    return {};
}

// The first check that fails decides error and status. The broker is filled in on the last step
// only, so a result holds either an error or a broker.
MqttSetup mqttSetup(const MqttOptions &options)
{
    MqttSetup out;
    auto usage = [&](const QString &text) {
        out.error = text;
        out.status = ExitUsage;
        return out;
    };
    BrokerSettings broker;
    QString error;
    if (!parseBrokerUrl(options.broker, broker, error))
        return usage(QStringLiteral("--broker ") + error);
    if (!broker.tls && !(options.caFile.isEmpty() && options.certFile.isEmpty()
                         && options.keyFile.isEmpty()))
        return usage(QStringLiteral("--ca-file, --cert-file and --key-file are for mqtts:// only"));
    // Unequal emptiness means that one is there without the other: a certificate with no key gives
    // false != true and is refused, while both or neither pass.
    if (options.certFile.isEmpty() != options.keyFile.isEmpty())
        return usage(QStringLiteral("--cert-file and --key-file go together"));
    if (!options.passwordFile.isEmpty() && options.username.isEmpty())
        return usage(QStringLiteral("--password-file needs --username"));
    if (const QString p = topicPrefixProblem(options.topicPrefix); !p.isEmpty())
        return usage(QStringLiteral("--topic-prefix ") + p);
    if (const QString p = topicPrefixProblem(options.discoveryPrefix); !p.isEmpty())
        return usage(QStringLiteral("--discovery-prefix ") + p);
    // A null id was not set and passes; start() then looks for another source. One that was set
    // but has nothing left after sanitizedId() is refused.
    if (!options.id.isNull() && sanitizedId(options.id).isEmpty())
        return usage(QStringLiteral("--id is empty"));
    // Files are looked at after all the usage checks, so a wrong combination of options is
    // reported before a missing file.
    for (const QString &file : {options.caFile, options.certFile, options.keyFile}) {
        if (file.isEmpty())
            continue;
        if (const QString problem = fileProblem(file, true); !problem.isEmpty()) {
            out.error = problem;
            out.status = ExitFile;
            return out;
        }
    }
    broker.caFile = options.caFile;
    broker.certFile = options.certFile;
    broker.keyFile = options.keyFile;
    broker.username = options.username;
    // A warning does not stop the setup: it is returned beside the finished broker settings.
    if (!options.passwordFile.isEmpty()) {
        const PasswordFile read = readPasswordFile(options.passwordFile);
        if (!read.password) {
            out.error = read.error;
            out.status = ExitFile;
            return out;
        }
        broker.password = *read.password;
        out.warning = read.warning;
    }
    out.broker = broker;
    return out;
}

// Opens nothing yet. The link is given the port's pointer and the model a reference to the link,
// so the three are built in that order.
MqttCommand::MqttCommand(const PortSettings &port, const MqttOptions &options,
                         BrokerSettings broker, QTextStream &err, QObject *parent)
    : QObject(parent)
    , m_portSettings(port)
    , m_options(options)
    , m_broker(std::move(broker))
    , m_err(err)
    , m_port(std::make_unique<TComPort>())
{
    m_port->setOpenAdvice(OpenAdvice::CommandLine);
    m_port->setSettings(port);
    m_link = new ClockLink(m_port.get(), this);
    // The program shows no traffic: no ring of it.
    m_link->traffic().setCapacity(0);
    m_link->setComputerTime(std::make_shared<ClockComputerTime>());
    m_link->setLineTime([this](int characters) { return lineTimeMs(m_portSettings, characters); });
    m_model = new ClockModel(*m_link, this);

    // Qt's default coarse timer may stray by 5 % of its interval; the link's pace hangs on this
    // one, so it asks for millisecond accuracy.
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(ClockLink::kTickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_link->tick();
        // A command carrying the computer's time moves its tick; the pace goes on from there.
        if (m_tick.interval() != m_link->tickInterval())
            m_tick.start(m_link->tickInterval());
    });
    connect(m_port.get(), &ClockPort::failed, this, &MqttCommand::portLost);
    connect(m_link, &ClockLink::writeFailed, this, &MqttCommand::portLost);

    // Only the list of ports is replaced: the probe is copied, changed and set again, which keeps
    // its other parts.
    ReconnectWatcher::Probe probe = m_watcher.probe();
    probe.ports = [] { return presentSerialPorts(); };
    m_watcher.setProbe(probe);
    connect(&m_watcher, &ReconnectWatcher::returned, this, &MqttCommand::portReturned);
}

MqttCommand::~MqttCommand() = default;

void MqttCommand::start()
{
    if (!m_port->open()) {
        m_err << "zorvex-clock-ctl: " << m_portSettings.Port << ": " << m_port->errorText() << '\n';
        if (!m_port->errorDetail().isEmpty())
            m_err << m_port->errorDetail() << '\n';
        m_err.flush();
        // Queued, so finished() comes from the event loop after start() has returned; a quit()
        // connected to it would have no effect before exec().
        QMetaObject::invokeMethod(this, [this] { finish(ExitPort); }, Qt::QueuedConnection);
        return;
    }
    // Read while the adapter is present: portLost() hands it to the watcher later, when the
    // adapter may be gone.
    m_identity = identityIn(m_port->devicePath(), presentSerialPorts());
    // Connected before the first tick, so that no reply can come in ahead of its handlers.
    bindLink();
    m_tick.start();
    if (!m_options.id.isEmpty())
        startBridge(sanitizedId(m_options.id), QStringLiteral("--id"));
    else if (!m_identity.serialNumber.isEmpty())
        startBridge(sanitizedId(m_identity.serialNumber),
                    QStringLiteral("the USB adapter's serial number"));
    // else: once the clock has told who it is (bindLink).
}

void MqttCommand::startBridge(const QString &id, const QString &source)
{
    // The id and its topics stay fixed for the run: an identity read later changes nothing, and
    // after interrupt() no bridge is begun.
    if (m_bridge || m_stopping)
        return;
    m_id = id;
    MqttBridge::Settings settings;
    settings.topics = Topics(m_options.topicPrefix, id, m_options.discoveryPrefix);
    settings.discovery = m_options.discovery;
    BrokerSettings broker = m_broker;
    // The will travels in MQTT's connect packet, so it must be in the settings before the client
    // is made from them.
    MqttBridge::prepareClient(broker, settings.topics);
    m_client = new Client(broker, this);
    m_bridge = new MqttBridge(settings, m_client, m_link, m_err, this);
    connect(m_bridge, &MqttBridge::stopped, this, [this] { finish(ExitDone); });
    m_err << "zorvex-clock-ctl: mqtt: the clock is " << settings.topics.base << " (its id from "
          << source << ")\n";
    m_err.flush();
    bindModel();
    // answeringChanged tells of changes only. When the id came from the clock's identity the link
    // may be answering already, so the present state is handed over here.
    m_bridge->setClockAnswering(m_link->answering());
    m_bridge->start();
}

namespace {

// The model's values as the state message carries them.
StateValues stateOf(const ClockModel &m)
{
    StateValues v;
    const MeasurementReply &meas = m.measurement();
    v.light = meas.light;
    v.temperature = meas.temperature;
    v.humidity = meas.humidity;
    v.pressure = meas.airPressure;
    v.relayOn = m.relay().onLit;
    v.relayRemainingMin = m.relay().remainingMinutes;
    const RotorStateReply &rotor = m.rotorState();
    // An unset flag must not be dereferenced, and it leaves timeValid as it was made. The sense is
    // turned round: timeInvalid false gives timeValid true.
    if (rotor.timeInvalid)
        v.timeValid = !*rotor.timeInvalid;
    v.standby = rotor.standBy;
    v.sleep = rotor.sleep;
    v.deepSleep = rotor.deepSleep;
    v.dcf77Sync = m.mode().dcf77Sync;
    const DcfStateReply &dcf = m.dcfState();
    v.dcf77Ready = dcf.readyLit;
    v.dcf77Error = dcf.errorLit;
    v.dcf77Synchronisations = dcf.successCount;
    return v;
}

DeviceInfo deviceOf(const ClockModel &m, const QString &id)
{
    DeviceInfo d;
    d.name = QStringLiteral("Zorvex Clock ") + id;
    const QString chip = m.ident().chipText.value_or(QString()).trimmed();
    d.model = chip.isEmpty() ? QStringLiteral("Zorvex Clock")
                             : QStringLiteral("Zorvex Clock (%1)").arg(chip);
    // The 'V' line is the version with its letter: "V3.09 simulated".
    QString version = m.identity().version;
    // "V3.09 simulated" becomes "3.09 simulated". Trimming afterwards also takes a blank that
    // followed the letter: "V 3.09" gives "3.09".
    if (version.startsWith(u'V'))
        version.remove(0, 1);
    d.swVersion = version.trimmed();
    return d;
}

} // namespace

// The id is only as constant as the key: a clock that reports another version gets another id, and
// with it other topics.
QString clockIdOf(const ClockIdentity &identity)
{
    // Short and the same for the same clock: the first 8 hexadecimal digits of the SHA-1 of
    // the identity's key (device text with the chip, version, self address).
    const QByteArray hash = QCryptographicHash::hash(identity.key().toUtf8(),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("clock-") + QString::fromLatin1(hash.toHex().left(8));
}

void MqttCommand::bindModel()
{
    // Any of the five replies below sends the whole set of values, not just its own part; the
    // bridge limits how often they are published.
    auto values = [this] { m_bridge->setValues(stateOf(*m_model)); };
    connect(m_model, &ClockModel::measurementReceived, m_bridge, values);
    connect(m_model, &ClockModel::relayReceived, m_bridge, values);
    connect(m_model, &ClockModel::rotorStateReceived, m_bridge, values);
    connect(m_model, &ClockModel::modeReceived, m_bridge, values);
    connect(m_model, &ClockModel::dcfStateReceived, m_bridge, values);
    connect(m_model, &ClockModel::infraredPacketReceived, m_bridge, [this](const Rc5Reply &p) {
        bool a = false;
        bool c = false;
        // Both fields are hexadecimal text: "1A" gives 26. A packet is dropped unless both parse
        // and both are two characters long, so "5" is not taken for "05".
        const int address = p.address.toInt(&a, 16);
        const int command = p.command.toInt(&c, 16);
        if (a && c && p.address.size() == 2 && p.command.size() == 2)
            m_bridge->infraredPacket(address, command);
    });
    connect(m_model, &ClockModel::identityRead, m_bridge, [this] {
        m_bridge->setDevice(deviceOf(*m_model, m_id));
    });
    connect(m_link, &ClockLink::answeringChanged, m_bridge, &MqttBridge::setClockAnswering);
    // The bridge may be started from within identityRead itself, too late for the connection above
    // to count on that signal, so an identity already known is passed on directly.
    if (m_model->identified())
        m_bridge->setDevice(deviceOf(*m_model, m_id));
    m_bridge->setValues(stateOf(*m_model));
}

// Called once, from start(). The connections outlast a port loss because link and model do; a
// second call would queue each follow-up command twice.
void MqttCommand::bindLink()
{
    // What the window's decoders do to the link, as far as the bridge needs it: an
    // identification's read ends with "z0190", whose end-of-read reply completes the
    // identity (the alarm rows between are not read: nothing here shows them); the end of a
    // read ends InitialRead.
    connect(m_model, &ClockModel::identReceived, this, [this](const IdentReply &ident) {
        // last() may not be called on an empty list.
        if (!ident.commands.isEmpty())
            m_link->queueCommand(ident.commands.last());
    });
    connect(m_model, &ClockModel::readEnded, this, [this] { m_link->setInitialRead(false); });
    connect(m_model, &ClockModel::identityRead, this, [this](const ClockIdentity &identity) {
        if (!m_bridge)
            startBridge(clockIdOf(identity), QStringLiteral("the clock's identity"));
    });
    // The DCF77 decoder's state is no part of the poll: asked once a minute.
    m_dcfPoll.setInterval(60000);
    // With the port closed the request is skipped, not saved up; the timer itself runs on through
    // a loss.
    connect(&m_dcfPoll, &QTimer::timeout, this, [this] {
        if (m_port->connected())
            m_link->queueCommand(QString::fromLatin1(DcfStateCommand));
    });
    connect(m_link, &ClockLink::answeringChanged, this, [this](bool answering) {
        // The first answer asks at once instead of leaving the state unknown for up to a minute.
        // The flag keeps later changes of answering from asking again until portLost() clears it.
        if (answering && !m_dcfAsked) {
            m_dcfAsked = true;
            m_link->queueCommand(QString::fromLatin1(DcfStateCommand));
        }
    });
    m_dcfPoll.start();
}

void MqttCommand::portLost(const QString &text)
{
    // A port already closed is with the watcher, and during a stop there is nothing to wait for.
    if (!m_port->connected() || m_stopping)
        return;
    m_err << "zorvex-clock-ctl: " << m_port->settings().Port << ": " << text
          << "; waiting for it to come back\n";
    m_err.flush();
    const QString path = m_port->devicePath();
    // Closed from a queued call, as the window does: not from inside the port's own signal.
    QMetaObject::invokeMethod(this, [this, path] {
        // The tick stops before the port closes, so no tick works on a closed port; the watcher
        // starts last, when the port is free to be opened again.
        m_tick.stop();
        m_port->close();
        m_link->clearQueue();
        m_dcfAsked = false; // asked again at the first answer after the return
        m_watcher.start(path, m_identity);
    }, Qt::QueuedConnection);
}

void MqttCommand::portReturned(const QString &device)
{
    if (m_port->connected()) {
        m_watcher.stop();
        return;
    }
    // An adapter plugged in again may get another name, say /dev/ttyUSB1 after /dev/ttyUSB0. Only
    // the name changes; the other settings are kept.
    if (device != m_port->devicePath()) {
        PortSettings settings = m_port->settings();
        settings.Port = device;
        m_port->setSettings(settings);
    }
    // Unlike in start(), a failed open does not end the program: the watcher is told and stays in
    // charge.
    if (!m_port->open()) {
        m_watcher.openFailed();
        return;
    }
    m_watcher.stop();
    // The bridge ran on during the loss, so commands from the broker may have been queued since
    // portLost() emptied the queue. They are dropped, not sent late.
    m_link->clearQueue();
    // The interval is given anew, since a command carrying the time may have left a different one.
    m_tick.start(ClockLink::kTickMs);
    m_err << "zorvex-clock-ctl: " << m_port->settings().Port << ": back\n";
    m_err.flush();
}

void MqttCommand::interrupt()
{
    if (m_stopping)
        return;
    m_stopping = true;
    // With a bridge, finish() waits for its stopped() signal, which leaves time to publish
    // offline; without one it is queued directly.
    if (m_bridge)
        m_bridge->stop();
    else
        QMetaObject::invokeMethod(this, [this] { finish(ExitDone); }, Qt::QueuedConnection);
}

void MqttCommand::finish(int status)
{
    // A failed start() followed by interrupt() queues two calls; the first one's status, ExitPort,
    // stands and finished() goes out once.
    if (m_done)
        return;
    m_done = true;
    m_tick.stop();
    m_watcher.stop();
    if (m_port->connected())
        m_port->close();
    Q_EMIT finished(status);
}

} // namespace zorvex::ctl
