// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace zorvex {

// Asks the kernel to run the calling thread in time slices of the given length when it has to
// share a processor, so that it is woken promptly: the poll tick of the GUI thread comes every
// 200 ms and is over in well under a millisecond. Linux's EEVDF scheduler (6.12 and later) uses
// the slice to order wake-ups; older kernels ignore it. The thread's policy and nice value are
// kept, and a thread not under the normal policy is left alone. A slice of zero gives the
// kernel's default back. Threads and processes started afterwards inherit the slice. Returns
// whether the kernel took it; a refusal changes nothing.
bool requestShortTimeSlices(std::chrono::microseconds slice);

} // namespace zorvex
