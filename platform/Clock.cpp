/*
 * Now and Sleep each first check a replacement function kept in a function-local static, and fall
 * back to the system clock or a real thread sleep when it is empty. The two setters move a test's
 * function into these statics.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

// A function-local static exists on first use, even when called from other static initializers.
std::function<DateTime()>& clockOverride() {
    static std::function<DateTime()> clock;
    return clock;
}

std::function<void(unsigned)>& sleepOverride() {
    static std::function<void(unsigned)> sleep;
    return sleep;
}

}  // namespace

DateTime Now() {
    if (clockOverride()) return clockOverride()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void Sleep(unsigned milliseconds) {
    if (sleepOverride()) {
        sleepOverride()(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void setClockForTests(std::function<DateTime()> clock) { clockOverride() = std::move(clock); }
void setSleepForTests(std::function<void(unsigned)> sleep) { sleepOverride() = std::move(sleep); }

}  // namespace platform
