#pragma once
// A connection string read as its "key=value;" pairs, the way OLE DB and ODBC
// read them: keys without regard to letter case, blanks around keys and values
// dropped, values quoted with '...' or "..." (a doubled quote stands for one)
// or braced with {...} as ODBC allows. A key given twice keeps its last value.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ConnectionString {
public:
    // Raises platform::Error (the OLE DB "Format of the initialization string"
    // error) for a malformed string. The error text names the place and the
    // key, never a value: a value may be a password.
    static ConnectionString parse(std::string_view text);

    // The value of a key, or nothing when the key is absent.
    std::optional<std::string> get(std::string_view key) const;
    // The value of the first of these keys that is present.
    std::optional<std::string> getAny(std::initializer_list<std::string_view> keys) const;
    bool has(std::string_view key) const { return get(key).has_value(); }

    // The pairs in the order their keys first appeared, keys as written.
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

    void set(std::string key, std::string value);
    void remove(std::string_view key);

    // ODBC text of the pairs: "KEY=value;" each, a value that needs it braced.
    std::string toOdbc() const;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text without the blanks (spaces, tabs, line ends) around it.
std::string_view trimmed(std::string_view s);

}  // namespace platform
