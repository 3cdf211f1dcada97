// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor history's two libraries as the panel loads them: neither at its start, the
// recorder's (and with it Qt SQL) when the port opens, the window's (and Qt Charts) when
// "Sensor history..." is chosen, both from the directories the hook looks in; and when they
// are missing, a message that says so while the panel goes on. This test does not link the
// libraries, so the hook has to find them itself.

#include "testmain.h"
#include "windowfixture.h"

#include "ui/history/historyhook.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using namespace zorvex;

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

bool loaded(const char *library)
{
    void *handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

class TestHistoryLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { HistoryHook::setLibraryDirectories({}); }

    // Before the other: libraries once loaded stay loaded.
    void missingLibrariesAreTold()
    {
        if (loaded(HistoryFeedLibrary))
            QSKIP("the recorder's library is loaded already (run this function first)");
        QTemporaryDir data;
        QTemporaryDir empty;
        HistoryHook::setLibraryDirectories({empty.path()});
        WindowFixture w;
        HistoryHook hook(w.form(), data.filePath(str("history.sqlite")),
                         data.filePath(str("panel.conf")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
        QTest::qWait(50);
        QVERIFY(!hook.messageBox());
        w.clickOpen();
        QTRY_VERIFY_WITH_TIMEOUT(hook.messageBox() && hook.messageBox()->isVisible(), 5000);
        QVERIFY2(hook.messageBox()->text().startsWith(str("Measurements are not recorded")),
                 qPrintable(hook.messageBox()->text()));
        QVERIFY2(hook.messageBox()->text().contains(str("libzorvex-clock-history.so is in none of ")
                                                    + empty.path()),
                 qPrintable(hook.messageBox()->text()));
        QVERIFY(!hook.recorderStarted());
        hook.messageBox()->close();

        // The panel goes on, and says it once.
        w.reply("PZorvex clock base");
        w.reply("Z");
        w.reply("\\8c1e2d03f5");
        QCoreApplication::processEvents();
        QTRY_VERIFY(!hook.messageBox());

        hook.historyAction()->trigger();
        QVERIFY(!hook.window<QWidget>());
        QVERIFY(hook.messageBox() && hook.messageBox()->isVisible());
        QVERIFY2(hook.messageBox()->text().startsWith(
                     str("The sensor history window cannot be opened")),
                 qPrintable(hook.messageBox()->text()));
        QVERIFY(!QFileInfo::exists(data.filePath(str("history.sqlite"))));
    }

    void loadedWhenNeeded()
    {
        QVERIFY(!loaded(HistoryFeedLibrary));
        QVERIFY(!loaded("libQt6Sql.so.6"));
        QVERIFY(!loaded("libQt6Charts.so.6"));
        QTemporaryDir data;
        const QString db = data.filePath(str("history.sqlite"));
        HistoryHook::setLibraryDirectories({str(ZORVEX_HISTORY_LIBRARY_DIR)});
        WindowFixture w;
        HistoryHook hook(w.form(), db, data.filePath(str("panel.conf")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
        QTest::qWait(50);
        QVERIFY(!hook.recorderStarted()); // nothing to record yet
        QVERIFY(!loaded(HistoryFeedLibrary));
        QVERIFY(!loaded("libQt6Sql.so.6"));
        w.clickOpen();
        QTRY_VERIFY_WITH_TIMEOUT(hook.recorderStarted(), 5000);
        QVERIFY(loaded(HistoryFeedLibrary));
        QVERIFY(loaded("libQt6Sql.so.6"));
        QVERIFY(!loaded(HistoryWindowLibrary));
        QVERIFY(!loaded("libQt6Charts.so.6"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(db), 5000); // the recorder opened it

        hook.historyAction()->trigger();
        QVERIFY(hook.window<QWidget>());
        QVERIFY(hook.window<QWidget>()->isVisible());
        QVERIFY(loaded(HistoryWindowLibrary));
        QVERIFY(loaded("libQt6Charts.so.6"));
        QVERIFY(!hook.messageBox());
        hook.window<QWidget>()->close();
        QTRY_VERIFY(!hook.window<QWidget>());
    }
};

ZORVEX_TEST_MAIN(TestHistoryLibraries)
#include "tst_history_libraries.moc"
