// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyhook.h"

#include "historywindow.h"

#include "clock/clockmodel.h"
#include "link/clockport.h"
#include "link/linkoptions.h"
#include "ui/zorvexmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <dlfcn.h>
#include <link.h>

namespace zorvex {

namespace {
// Connects the panel's clock model and port to a recorder loaded from a shared library on first
// need, and adds the menu items that switch recording and open the chart window. Model signals go
// through feed(), which starts the recorder if recording is ticked. Port and identity events are
// also remembered, so that startRecorder() can replay them to a recorder that starts late. Both
// libraries are resolved by libraryEntry(), and failures are shown in one reused message box. The
// window uses the recorder, so the recorder is started before the window is created and outlives
// it.
QStringList &libraryDirectoriesSet()
{
    static QStringList directories;
    return directories;
}

// The path of library when it is loaded already (the program was linked to it, or loaded it
// before), else empty. dlopen() with RTLD_NOLOAD would search the system's directories first.
QByteArray loadedPath(const char *library)
{
    struct Search
    {
        QByteArray suffix;
        // The leading slash makes the suffix match a whole file name, not the tail of a longer
        // one.
        QByteArray path;
    } search{QByteArray("/") + library, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            const QByteArray name(info->dlpi_name);
            // Returning 0 goes on to the next loaded object; returning 1 ends the iteration at the
            // first match.
            if (!name.endsWith(s->suffix))
                return 0;
            s->path = name;
            return 1;
        },
        &search);
    return search.path;
}

// The library's entry point: from the library the program was linked to, or else loaded from
// the first of the directories that holds it. Libraries loaded stay loaded.
void *libraryEntry(const char *library, const char *entry, QString *error)
{
    const QByteArray linked = loadedPath(library);
    // RTLD_NOLOAD only yields a handle to what is already in memory; it loads nothing.
    void *handle = linked.isEmpty() ? nullptr : ::dlopen(linked.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
        const QStringList directories = HistoryHook::libraryDirectories();
        QString path;
        // The first directory that holds the file decides. If loading from there fails, the later
        // ones are not tried.
        for (const QString &directory : directories) {
            const QString candidate = directory + u'/' + QString::fromLatin1(library);
            if (QFileInfo::exists(candidate)) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            *error = QStringLiteral("%1 is in none of %2.")
                         .arg(QString::fromLatin1(library), directories.join(QStringLiteral(", ")));
            return nullptr;
        }
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one is
        // reported here rather than at its first call.
        handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            *error = QString::fromLocal8Bit(::dlerror()) + u'.';
            return nullptr;
        }
    }
    void *symbol = ::dlsym(handle, entry);
    if (!symbol)
        *error = QString::fromLocal8Bit(::dlerror()) + u'.';
    return symbol;
}
} // namespace

QString historySettingsPath()
{
    return panelSettingsPath();
}

QStringList HistoryHook::libraryDirectories()
{
    if (!libraryDirectoriesSet().isEmpty())
        return libraryDirectoriesSet();
    const QString program = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(program + QStringLiteral("/" ZORVEX_HISTORY_LIBDIR_FROM_BINDIR)),
            program + QStringLiteral("/lib/zorvex-clock")};
}

void HistoryHook::setLibraryDirectories(const QStringList &directories)
{
    libraryDirectoriesSet() = directories;
}

HistoryHook::HistoryHook(TForm1 &form, const QString &databasePath, const QString &settingsPath)
    : QObject(&form), m_form(form), m_databasePath(databasePath), m_settingsPath(settingsPath)
{
    const bool record = loadRecordMeasurements(settingsPath);

    const ClockModel &model = form.clockModel();
    // These handlers reach m_record through feed(), and it is created further down, so none of the
    // signals may arrive before that.
    connect(&model, &ClockModel::measurementReceived, this, [this](const MeasurementReply &r) {
        if (HistoryFeed *f = feed())
            f->measurementDecoded(r.light, r.temperature, r.humidity, r.airPressure);
    });
    connect(&model, &ClockModel::offsetsReceived, this, [this](const OffsetReply &r) {
        if (HistoryFeed *f = feed())
            f->offsetsDecoded(r.temperatureOffset, r.humidityOffset,
                              r.pressureOffset);
    });
    connect(&model, &ClockModel::identityReadStarted, this, [this] {
        // Kept even while no recorder runs, for the replay in startRecorder().
        m_identityReading = true;
        m_identityRead.reset();
        if (HistoryFeed *f = feed())
            f->identityReadStarted();
    });
    connect(&model, &ClockModel::identityRead, this, [this](const ClockIdentity &clock) {
        m_identityReading = false;
        m_identityRead = clock;
        if (HistoryFeed *f = feed())
            f->identityRead(clock);
    });
    if (ClockPort *port = form.port()) {
        connect(port, &ClockPort::afterOpen, this, [this] {
            m_portOpen = true;
            // What was read before this open may belong to another clock, so it is forgotten.
            m_identityReading = false;
            m_identityRead.reset();
            if (m_feed) {
                m_feed->portOpened();
            } else if (m_record->isChecked()) {
                // Once the open has run to its end; startRecorder() tells it of the open.
                QTimer::singleShot(0, this, [this] {
                    // Tested again because the item may have been unticked before the timer fired.
                    if (m_record->isChecked())
                        startRecorder();
                });
            }
        });
        connect(port, &ClockPort::afterClose, this, [this] {
            m_portOpen = false;
            m_identityReading = false;
            m_identityRead.reset();
            // Uses m_feed, not feed(), so that closing the port does not load the library.
            if (m_feed)
                m_feed->portClosed();
        });
    }

    // "Sensor history..." after the ten tab items, "Record measurements" under Settings.
    m_history = new QAction(tr("Sensor &history..."), this);
    m_history->setObjectName(QStringLiteral("SensorHistory1"));
    const QList<QAction *> viewItems = form.View1->actions();
    const qsizetype after = viewItems.indexOf(form.Measurements1);
    // insertAction() with a null position appends, which covers both a missing Measurements1 and
    // one that is last in the menu.
    form.View1->insertAction(after >= 0 && after + 1 < viewItems.size() ? viewItems[after + 1]
                                                                        : nullptr,
                             m_history);
    connect(m_history, &QAction::triggered, this, &HistoryHook::openWindow);

    form.Settings1->addSeparator();
    m_record = form.Settings1->addAction(tr("&Record measurements"));
    m_record->setObjectName(QStringLiteral("RecordMeasurements1"));
    m_record->setCheckable(true);
    // Set before toggled is connected, so restoring the stored choice neither starts the recorder
    // nor writes the settings.
    m_record->setChecked(record);
    // While it is off, the status bar says so.
    auto *off = new QLabel(QStringLiteral("Not recording"), form.StatusBar1);
    off->setObjectName(QStringLiteral("RecordingOffLabel"));
    form.StatusBar1->addPermanentWidget(off);
    off->setHidden(record);
    connect(m_record, &QAction::toggled, this, [this, off](bool on) {
        // Unticking does not start a recorder: with none running, the condition is false and
        // m_feed is not touched.
        if (m_feed || (on && startRecorder()))
            m_feed->setEnabled(on);
        off->setHidden(on);
        storeRecordMeasurements(on, m_settingsPath);
    });
}

HistoryHook::~HistoryHook()
{
    // The window was given a pointer to the recorder that m_feed owns, so it has to go first. If
    // it was closed earlier, the pointer is null and the delete does nothing.
    delete m_window;
    m_feed.reset(); // commits what is collected
}

bool HistoryHook::startRecorder()
{
    if (m_feed)
        return true;
    // One failure is final for this object. Otherwise each decoded reply would try the load again
    // and repeat the message.
    if (m_feedFailed)
        return false;
    QString error;
    const auto create = reinterpret_cast<HistoryFeedFactory>(
        libraryEntry(HistoryFeedLibrary, HistoryFeedEntry, &error));
    if (!create) {
        m_feedFailed = true;
        showMessage(QStringLiteral("Measurements are not recorded: the sensor history's library "
                                   "could not be loaded. %1")
                        .arg(error));
        return false;
    }
    // The callback captures this, which is sound because the hook owns the feed and destroys it in
    // its own destructor.
    m_feed.reset(create(m_databasePath, [this](const QString &text) { showMessage(text); }));
    // Opening the chart window also starts the recorder, possibly with recording off, so the
    // switch is passed on before the replay.
    m_feed->setEnabled(m_record->isChecked());
    // What it would have seen, had it run from the start.
    if (m_portOpen) {
        m_feed->portOpened();
        // A finished read implies a started one, so the start is reported in both cases, and
        // always ahead of the result.
        if (m_identityReading || m_identityRead)
            m_feed->identityReadStarted();
        if (m_identityRead)
            m_feed->identityRead(*m_identityRead);
    }
    return true;
}

HistoryFeed *HistoryHook::feed()
{
    // Null when recording is off and no recorder was ever started; callers test for that. Once one
    // runs, it gets the events even while switched off.
    if (!m_feed && m_record->isChecked())
        startRecorder();
    return m_feed.get();
}

HistoryRecorder &HistoryHook::recorder()
{
    // A reference cannot express failure, so a library that does not load ends the program here.
    if (!startRecorder())
        qFatal("HistoryHook: the recorder's library could not be loaded");
    return m_feed->recorder();
}

void HistoryHook::openWindow()
{
    // The window deletes itself on closing, which clears this QPointer, so the next call builds a
    // new one.
    if (!m_window) {
        QString error;
        const auto create = reinterpret_cast<HistoryWindowFactory>(
            libraryEntry(HistoryWindowLibrary, HistoryWindowEntry, &error));
        // The window's library is tried first, so when it is missing the recorder is not started
        // for nothing. startRecorder() reports its own failure, hence the inner test.
        if (!create || !startRecorder()) {
            if (!create)
                showMessage(QStringLiteral("The sensor history window cannot be opened: its "
                                           "library could not be loaded. %1")
                                .arg(error));
            return;
        }
        m_window = create(m_databasePath, &m_feed->recorder());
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
    // While the box is open, a new message replaces its text instead of stacking up another box.
    // Closing deletes it and clears the pointer. It is not modal, so the panel stays usable.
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
