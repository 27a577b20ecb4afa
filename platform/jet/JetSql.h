#pragma once
// The SELECT statements the catalog provider answers, parsed:
//
//   SELECT [DISTINCT] * | column {, column}
//   FROM source                      source := table | (source) | source INNER JOIN source ON column = column
//   [WHERE condition]                condition := test {AND test},  test := (condition)
//                                               | column = literal | column [NOT] IN (literal {, literal})
//   [ORDER BY column [ASC|DESC] {, column [ASC|DESC]}] [;]
//
// A column is name or table.name; names may be written in [brackets]; literals
// are numbers or 'text' with '' for a quote. Keywords and names ignore case.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::jet {

struct ColumnRef {
    std::string table;  // empty when the name is not qualified
    std::string column;
};

using Literal = std::variant<double, std::string>;

struct Test {
    ColumnRef column;
    bool negated = false;         // NOT IN
    std::vector<Literal> values;  // "=" is IN with one value
};

struct JoinCondition {
    ColumnRef left;
    ColumnRef right;
};

struct OrderKey {
    ColumnRef column;
    bool descending = false;
};

struct SelectStatement {
    bool distinct = false;
    std::vector<ColumnRef> columns;   // empty for *
    std::vector<std::string> tables;  // in FROM order
    std::vector<JoinCondition> joins;
    std::vector<Test> where;  // all must hold
    std::vector<OrderKey> orderBy;
};

// Throws the provider's syntax error, quoting the statement, for anything else.
SelectStatement parseSelect(const std::string& sql);

}  // namespace platform::jet
