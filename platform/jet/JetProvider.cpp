#include "platform/jet/JetProvider.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

// The catalog read once at opening; every query is answered from memory.
class JetConnection final : public ConnectionBackend {
public:
    explicit JetConnection(JetDatabase database) : database_(std::move(database)) {}

    long execute(const std::string& sql) override { throwReadOnly(sql); }

    ResultSet query(const std::string& sql) override {
        if (!open_) throwConnectionClosed();
        return runQuery(database_, sql);
    }

    void close() override {
        open_ = false;
        database_ = {};
    }

private:
    JetDatabase database_;
    bool open_ = true;
};

}  // namespace

std::unique_ptr<ConnectionBackend> openJetProvider(const std::string& dataSource) {
    const std::string path = localPath(dataSource);
    checkReadableFile(path);
    return std::make_unique<JetConnection>(readJetFileIsolated(path));
}

}  // namespace platform::jet
