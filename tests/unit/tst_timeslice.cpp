// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI thread's request for short time slices: it keeps the thread's nice value and policy,
// and where the kernel takes it the slice reads back.

#include "sched/timeslice.h"

#include <QTest>

#include <cstdint>
#include <functional>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace zorvex;

namespace {

struct Attr
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
    std::uint32_t utilMin;
    std::uint32_t utilMax;
};

bool readAttr(Attr &attr)
{
    attr = Attr{};
    return ::syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0u) == 0;
}

// Each case runs in a thread of its own: the attributes are the thread's, and the test
// program's own thread keeps its own.
void inThread(const std::function<void()> &body)
{
    std::thread thread(body);
    thread.join();
}

} // namespace

class TestTimeSlice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void niceValueKept();
    void otherPolicyLeftAlone();
};

void TestTimeSlice::niceValueKept()
{
    bool nicedOk = false, took = false, readOk = false;
    Attr after{};
    inThread([&] {
        // A thread's nice value: setpriority on its thread id.
        nicedOk = ::setpriority(PRIO_PROCESS, id_t(::gettid()), 7) == 0;
        took = requestShortTimeSlices(std::chrono::milliseconds(1));
        readOk = readAttr(after);
    });
    QVERIFY(nicedOk);
    QVERIFY(readOk);
    // Nothing in it needs a privilege: a request that tried to raise the thread (nice 0 for
    // 7) would be refused to an ordinary user, and granted to root.
    QVERIFY(took);
    QCOMPARE(after.policy, std::uint32_t(SCHED_OTHER));
    QCOMPARE(after.nice, 7);
    // Kernels from 6.12 keep the slice and report the one in force; older ones take the call,
    // ignore it and report 0.
    if (after.runtime != 0)
        QCOMPARE(after.runtime, std::uint64_t(1000000));
}

void TestTimeSlice::otherPolicyLeftAlone()
{
    bool batchOk = false, took = true, readOk = false;
    Attr after{};
    inThread([&] {
        const sched_param param{};
        batchOk = ::sched_setscheduler(0, SCHED_BATCH, &param) == 0;
        took = requestShortTimeSlices(std::chrono::milliseconds(1));
        readOk = readAttr(after);
    });
    QVERIFY(batchOk);
    QVERIFY(readOk);
    QVERIFY(!took);
    QCOMPARE(after.policy, std::uint32_t(SCHED_BATCH));
    // The kernel's own slice (the runtime read back is the slice in force, 0 before 6.12).
    QVERIFY(after.runtime != 1000000);
}

QTEST_GUILESS_MAIN(TestTimeSlice)
#include "tst_timeslice.moc"
