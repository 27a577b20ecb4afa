#pragma once
// What a Connection talks to: one provider's live session. The ODBC driver
// manager, the Jet catalog reader and the tests' recording connection each
// implement it. Failures are thrown as platform::Error.

#include <string>
#include <vector>

#include "platform/Variant.h"

namespace platform {

struct ColumnInfo {
    std::string name;
    int type = adEmpty;     // an AdoType code
    long definedSize = 0;   // characters for text, bytes otherwise
};

// A query's whole result, read at once.
struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
};

class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;

    // Runs one statement; returns the rows it affected (-1 when unknown).
    virtual long execute(const std::string& sql) = 0;

    // Runs one query and returns all of its rows.
    virtual ResultSet query(const std::string& sql) = 0;

    virtual void close() = 0;

    // Whether the session is a new one, not one a closed connection left for
    // the next opening (which was new, and set up, when first opened).
    virtual bool newSession() const { return true; }
    // Never leaves the session for a later opening: close ends it.
    virtual void neverKeep() {}

    // Transactions: statements commit one by one until beginTransaction;
    // endTransaction commits or rolls back what followed and returns to that.
    // A provider without transactions keeps these, which change nothing.
    virtual void beginTransaction() {}
    virtual void endTransaction(bool commit) { (void)commit; }
};

}  // namespace platform
