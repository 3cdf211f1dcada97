// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of libzorvex-clock-history.so (historymodule.h): the recorder behind the
// panel's HistoryFeed.

#include "historymodule.h"

#include "history/historyrecorder.h"

#include <QObject>

#include <type_traits>

namespace zorvex {
namespace {

// Puts the recorder behind the abstract interface the panel calls, and exports the C function that
// creates it. Calls pass straight on to a recorder held as a member, so it lives exactly as long
// as the feed, and its messages travel back through the callback given at creation.
class RecorderFeed final : public HistoryFeed
{
public:
    RecorderFeed(const QString &databasePath, std::function<void(const QString &)> showMessage)
        : m_recorder(databasePath)
    {
        QObject::connect(&m_recorder, &HistoryRecorder::message, &m_recorder,
                         [show = std::move(showMessage)](const QString &text) {
                             // Calling an empty std::function would throw, so without a callback
                             // the message is dropped.
                             if (show)
                                 show(text);
                         });
    }

    HistoryRecorder &recorder() override { return m_recorder; }
    void setEnabled(bool enabled) override { m_recorder.setEnabled(enabled); }
    void portOpened() override { m_recorder.portOpened(); }
    void portClosed() override { m_recorder.portClosed(); }
    void identityReadStarted() override { m_recorder.identityReadStarted(); }
    void identityRead(const ClockIdentity &clock) override { m_recorder.identityRead(clock); }
    void measurementDecoded(std::optional<int> light, std::optional<int> temperature,
                            std::optional<int> humidity, std::optional<int> pressure) override
    {
        m_recorder.measurementDecoded(light, temperature, humidity, pressure);
    }
    void offsetsDecoded(std::optional<int> temperature, std::optional<int> humidity,
                        std::optional<int> pressure) override
    {
        m_recorder.offsetsDecoded(temperature, humidity, pressure);
    }

private:
    HistoryRecorder m_recorder;
};

} // namespace
} // namespace zorvex

// C linkage keeps the name unmangled, so that a lookup by name finds it, and default visibility
// keeps it exported. The caller owns the returned object.
extern "C" __attribute__((visibility("default"))) zorvex::HistoryFeed *
zorvex_history_create_feed(const QString &databasePath,
                           std::function<void(const QString &)> showMessage)
{
    return new zorvex::RecorderFeed(
        databasePath.isEmpty() ? zorvex::defaultHistoryPath() : databasePath, std::move(showMessage));
}

// The panel casts a untyped symbol address to HistoryFeedFactory, where a differing signature
// would go unnoticed; this makes it a build error instead.
static_assert(std::is_same_v<decltype(&zorvex_history_create_feed), zorvex::HistoryFeedFactory>);
