// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#ifndef QT_WIDGETS_LIB
#error "testmain.h is widget test support: include it from the test's own source, which makes tests/CMakeLists.txt link the widget support (HACKING.md, \"Tests\")"
#endif
// The main() of a test program whose tests need a QApplication (widgets, the window): the
// test object runs under the offscreen platform with a private runtime directory, unless the
// caller's environment names others. Tests of plain functions use QTEST_GUILESS_MAIN instead.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace zorvex {

inline int runWidgetTests(int argc, char **argv, const std::function<int(int, char **)> &exec)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QApplication app(argc, argv);
    return exec(argc, argv);
}

} // namespace zorvex

#define ZORVEX_TEST_MAIN(TestObject)                                                         \
    int main(int argc, char **argv)                                                          \
    {                                                                                        \
        return zorvex::runWidgetTests(argc, argv, [](int c, char **v) {                      \
            TestObject tc;                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                       \
            return QTest::qExec(&tc, c, v);                                                  \
        });                                                                                  \
    }
