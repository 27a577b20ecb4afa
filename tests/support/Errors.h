#pragma once
// The number of the platform::Error a call raises, 0 when it raises none.

#include <functional>

#include "platform/Error.h"

namespace testsupport {

inline long errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Error& error) {
        return error.Number();
    }
    return 0;
}

}  // namespace testsupport
