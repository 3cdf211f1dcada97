// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-history-seed: writes days of sensor history into a database of the panel's schema,
// as the panel would have recorded the simulated clock: one measurement per poll cycle
// (1.2 s), the readings from the simulator's own sensor model, under the clock the simulator
// identifies as (so that a panel recording the simulator afterwards goes on in the same rows).
//
//   zorvex-history-seed [--days N] [--end MS] [--gaps] [--seed N] DATABASE
//
// --days: how much history (default 7, at most 3660), ending at --end (milliseconds since the
// epoch, UTC; default now). --seed: the simulator's sensor model's seed (default 1).
// --gaps leaves out two hours every third day and one day in the middle, as when the panel was
// not connected. The rows go in one transaction per hour of history. A malformed value ends it
// with exit status 2, a database that cannot be written with 1.

#include "clock/identity.h"
#include "clockmodel.h"
#include "history/historystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <cmath>
#include <cstdio>

using namespace zorvex;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    double days = 7;
    qint64 endMs = QDateTime::currentMSecsSinceEpoch();
    bool gaps = false;
    quint32 seed = 1;
    QString path;
    // A value that is not what the option takes: named with the option, exit status 2.
    auto refuse = [](const char *option, const char *takes, const QString &value) {
        std::fprintf(stderr, "zorvex-history-seed: %s takes %s, not \"%s\"\n", option, takes,
                     qPrintable(value));
        return 2;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = false;
        if (a == QLatin1String("--days") && i + 1 < args.size()) {
            days = args[++i].toDouble(&ok);
            // Ten years at most (263 million rows): far beyond, the times would not fit.
            if (!ok || !std::isfinite(days) || days <= 0 || days > 3660)
                return refuse("--days", "a number of days above 0, at most 3660", args[i]);
        } else if (a == QLatin1String("--end") && i + 1 < args.size()) {
            endMs = args[++i].toLongLong(&ok);
            if (!ok || endMs < 0)
                return refuse("--end", "milliseconds since 1970-01-01 00:00 UTC", args[i]);
        } else if (a == QLatin1String("--gaps")) {
            gaps = true;
        } else if (a == QLatin1String("--seed") && i + 1 < args.size()) {
            seed = args[++i].toUInt(&ok);
            if (!ok)
                return refuse("--seed", "a whole number from 0 to 4294967295", args[i]);
        } else if (!a.startsWith(QLatin1String("--")) && path.isEmpty())
            path = a;
        else {
            std::fprintf(stderr, "usage: zorvex-history-seed [--days N] [--end MS] [--gaps] "
                                 "[--seed N] DATABASE\n");
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "zorvex-history-seed: name a database\n");
        return 2;
    }

    HistoryStore store;
    const HistoryStore::OpenResult opened = store.open(path);
    if (!opened.message.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
    if (opened.state != HistoryStore::State::ReadWrite)
        return 1;

    constexpr qint64 PollMs = 1200; // six commands of the poll cycle, one per 200 ms tick
    const qint64 startMs = endMs - qint64(days * 86'400'000.0);
    sim::ModelConfig config;
    config.seed = seed;
    sim::ManualTimeSource time(QDateTime::fromMSecsSinceEpoch(startMs));
    sim::ClockModel model(config, time);

    // The identity the panel reads from the simulator: its "P" text with the chip that its
    // "O" reply names, its "V" text and its own address.
    const ClockIdentity clock{QString::fromLatin1(sim::ClockModel::deviceText)
                                  + chipText(config.chipCode),
                              QString::fromLatin1(sim::ClockModel::versionText),
                              QString::fromLatin1(sim::ClockModel::ownAddress)};
    const std::optional<qint64> id = store.clockId(clock, startMs);
    if (!id) {
        std::fprintf(stderr, "zorvex-history-seed: %s\n", qPrintable(store.errorText()));
        return 1;
    }

    auto missing = [&](qint64 t) {
        if (!gaps)
            return false;
        const qint64 day = (t - startMs) / 86'400'000;
        const qint64 inDay = (t - startMs) % 86'400'000;
        const qint64 total = qint64(days);
        if (total >= 4 && day == total / 2)
            return true; // one day away
        return day % 3 == 2 && inDay >= 10 * 3'600'000 && inDay < 12 * 3'600'000;
    };

    QElapsedTimer clockTime;
    clockTime.start();
    qint64 rows = 0;
    QList<SensorSample> batch;
    batch.reserve(3000);
    bool offsetsWritten = false;
    for (qint64 t = startMs; t < endMs; t += PollMs) {
        time.advance(PollMs);
        const sim::Measurements m = model.measurements();
        if (missing(t))
            continue;
        batch.append({t, m.light, m.temperature, m.humidity, m.pressure});
        if (batch.size() == 3000) {
            const QList<OffsetSample> offsets =
                offsetsWritten ? QList<OffsetSample>{} : QList<OffsetSample>{{t, 0, 0, 0}};
            if (!store.write(*id, batch, offsets)) {
                std::fprintf(stderr, "zorvex-history-seed: %s\n", qPrintable(store.errorText()));
                return 1;
            }
            offsetsWritten = true;
            rows += batch.size();
            batch.clear();
        }
    }
    if (!batch.isEmpty() && !store.write(*id, batch)) {
        std::fprintf(stderr, "zorvex-history-seed: %s\n", qPrintable(store.errorText()));
        return 1;
    }
    rows += batch.size();
    std::printf("%lld rows of %g days written into %s in %.1f s\n", static_cast<long long>(rows),
                days, qPrintable(path), double(clockTime.elapsed()) / 1000.0);
    return 0;
}
