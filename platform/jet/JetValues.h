#pragma once
// The stored form of names and values in a Jet 4 database.

#include <string>
#include <string_view>

#include "JetFormat.h"
#include "JetWriter.h"

namespace jetwriter {

// Jet 4 stores text as UTF-16LE. Throws std::runtime_error on text that is not valid UTF-8,
// that holds the NUL character, or that begins with U+FEFF (readers take FF FE for the mark
// of compressed text).
Bytes toJetText(std::string_view utf8);

// Throws std::runtime_error naming the rule when a table or column name breaks Jet's naming rules:
// 1 to 64 characters, no leading space, no control characters, none of . ! ` [ ].
void checkName(std::string_view name);

// Jet compares names without regard to case: two names with equal keys are the same name.
std::u16string nameKey(std::string_view name);

bool isFixedLength(ColumnType type);
std::size_t fixedLength(ColumnType type);  // bytes in the row's fixed area; 0 for Yes/No
TypeCode typeCode(ColumnType type);
std::string typeName(const Column& column);  // as people write it: "Integer", "Text(50)"
// Throws std::runtime_error when a Text column has no size in 1..255.
void checkColumnType(const Column& column);

// A value in its stored form: fixed-length bytes, the UTF-16LE of a text or memo,
// nothing for Yes/No (the null-mask bit is the value).
struct StoredValue {
    bool present = false;  // the column's null-mask bit
    Bytes data;
};

// Throws std::runtime_error saying why the value does not fit the column.
StoredValue storeValue(const Column& column, const Value& value);

}  // namespace jetwriter
