#include "platform/jet/JetProvider.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/jet/JetErrors.h"
#include "platform/jet/JetIsolatedReader.h"
#include "platform/jet/JetQuery.h"

namespace platform::jet {

namespace {

// A Windows path names the same file here with its backslashes as separators.
std::string localPath(std::string dataSource) {
    std::replace(dataSource.begin(), dataSource.end(), '\\', '/');
    return dataSource;
}

void checkReadableFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throwFileNotFound(path);
    if (::access(path.c_str(), R_OK) != 0) throwCannotOpenFile(path);
}

// What tells one state of a file from another: a file written again gets a
// new modification time (or size, or inode when it is replaced).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Every catalog pass opens the catalog anew; reading it means starting a
// child process, so the last file read is kept and handed out again while
// the file on disk stays as it was.
std::shared_ptr<const JetDatabase> readCatalog(const std::string& path) {
    static std::mutex lock;
    static std::string cachedPath;
    static FileIdentity cachedIdentity;
    static std::shared_ptr<const JetDatabase> cached;

    std::optional<FileIdentity> before = identityOf(path);
    {
        std::lock_guard guard(lock);
        if (cached && before && cachedPath == path && cachedIdentity == *before) return cached;
    }
    auto database = std::make_shared<const JetDatabase>(readJetFileIsolated(path));
    std::optional<FileIdentity> after = identityOf(path);
    if (before && after && *before == *after) {
        std::lock_guard guard(lock);
        cachedPath = path;
        cachedIdentity = *after;
        cached = database;
    }
    return database;
}

// The catalog read once at opening; every query is answered from memory.
class JetConnection final : public ConnectionBackend {
public:
    explicit JetConnection(std::shared_ptr<const JetDatabase> database) : database_(std::move(database)) {}

    long execute(const std::string& sql) override { throwReadOnly(sql); }

    ResultSet query(const std::string& sql) override {
        if (!database_) throwConnectionClosed();
        return runQuery(*database_, sql);
    }

    void close() override { database_.reset(); }

private:
    std::shared_ptr<const JetDatabase> database_;
};

}  // namespace

std::unique_ptr<ConnectionBackend> openJetProvider(const std::string& dataSource) {
    const std::string path = localPath(dataSource);
    checkReadableFile(path);
    return std::make_unique<JetConnection>(readCatalog(path));
}

}  // namespace platform::jet
