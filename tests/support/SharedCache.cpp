/*
 * Shares a computed string among processes through a cache folder. The key is hashed to a file
 * stem; an exclusive flock on stem.lock serialises the processes asking for that key, and the
 * value lives in stem.value. The first process to hold the lock computes the value and publishes
 * it by writing stem.partial and renaming it. Later processes read the stored file while holding
 * the lock. joinTexts and splitTexts pack a list of strings into one such value using length
 * prefixes.
 */
#include "support/SharedCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// FNV-1a, 64 bits: the same name for the same key in every process.
std::string nameOf(const std::string& key) {
    // Each byte is XORed in and then multiplied. The result is printed in hex without leading
    // zeros, so names can differ in length.
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    std::ostringstream name;
    name << std::hex << hash;
    return name.str();
}

// An exclusive lock on a file while it lives.
class FileLock {
public:
    // O_CREAT makes the lock file on first use, and nothing here deletes it. flock blocks until
    // any other holder releases it.
    explicit FileLock(const fs::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
    }
    ~FileLock() {
        flock(fd_, LOCK_UN);
        close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string sharedValue(const std::string& key, const std::function<std::string()>& compute) {
    const char* folder = std::getenv("UPDATER_TEST_CACHE");
    // Without the variable, nothing is locked or stored, and each call computes afresh.
    if (folder == nullptr || *folder == '\0') return compute();
    fs::create_directories(folder);
    const fs::path base = fs::path(folder) / nameOf(key);
    FileLock lock(base.string() + ".lock");
    const fs::path stored = base.string() + ".value";
    // The check and the compute both happen under the lock, so waiting processes block until the
    // first has stored the value and then read it.
    if (fs::exists(stored)) return readFile(stored);
    // If compute throws, nothing is written, and the lock is released as the FileLock unwinds.
    const std::string value = compute();
    const fs::path partial = base.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << value;
        if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    // A rename within one folder replaces the value file in one step, so no reader sees a partial
    // value.
    fs::rename(partial, stored);
    return value;
}

std::string joinTexts(const std::vector<std::string>& texts) {
    std::string joined;
    // Each text becomes its byte length, a colon and the text; for example {"ab", ""} gives
    // "2:ab0:". Texts may therefore contain colons, and the list order survives.
    for (const std::string& text : texts) joined += std::to_string(text.size()) + ":" + text;
    return joined;
}

std::vector<std::string> splitTexts(const std::string& joined) {
    std::vector<std::string> texts;
    for (size_t at = 0; at < joined.size();) {
        const size_t colon = joined.find(':', at);
        // The length prefix tells where each text ends, so a colon inside a text stays text. An
        // empty joined string gives an empty list.
        const size_t size = std::stoul(joined.substr(at, colon - at));
        texts.push_back(joined.substr(colon + 1, size));
        at = colon + 1 + size;
    }
    return texts;
}

}  // namespace testsupport
