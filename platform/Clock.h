#pragma once
// The system clock and the sleep call, replaceable so that tests can fix the
// time of day and skip the waits.

#include <functional>

#include "platform/Variant.h"

namespace platform {

// The current local date and time (VB's Now).
DateTime Now();

// Blocks the calling thread (the Windows Sleep call).
void Sleep(unsigned milliseconds);

// Tests replace the clock or the sleep; an empty function restores the real one.
void setClockForTests(std::function<DateTime()> clock);
void setSleepForTests(std::function<void(unsigned)> sleep);

}  // namespace platform
