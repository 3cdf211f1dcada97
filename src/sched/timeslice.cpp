// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeslice.h"

#include <cstdint>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorvex {

namespace {

// The kernel's struct sched_attr (linux/sched/types.h, which clashes with glibc's sched.h).
struct SchedAttr
{
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
    std::uint32_t sched_util_min;
    std::uint32_t sched_util_max;
};

} // namespace

bool requestShortTimeSlices(std::chrono::microseconds slice)
{
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
    SchedAttr attr{};
    if (::syscall(SYS_sched_getattr, 0, &attr, unsigned(sizeof attr), 0u) != 0)
        return false;
    if (attr.sched_policy != SCHED_OTHER)
        return false;
    // The nice value read is written back: a panel started with nice stays as nice.
    attr.size = sizeof attr;
    attr.sched_flags = 0;
    attr.sched_runtime = std::uint64_t(std::chrono::nanoseconds(slice).count());
    return ::syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
#else
    (void)slice;
    return false;
#endif
}

} // namespace zorvex
