#pragma once
// A value that many test processes of one test command would each work out
// the same way (a catalog file written from the same source, the reference
// run of a configuration), worked out once and shared through files in the
// folder $UPDATER_TEST_CACHE names (scripts/test sets it to a folder of the
// command's own). The first process to ask works it out while the others
// wait for it; without the variable each process works out its own.
//
// The value must depend on nothing but the key: put in the key everything
// the computation reads (source texts, options).

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The value stored under `key`, or `compute`'s, stored then. A compute that
// throws stores nothing.
std::string sharedValue(const std::string& key, const std::function<std::string()>& compute);

// Several texts as one value and back.
std::string joinTexts(const std::vector<std::string>& texts);
std::vector<std::string> splitTexts(const std::string& joined);

}  // namespace testsupport
