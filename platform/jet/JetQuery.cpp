/*
 * Runs a parsed SELECT against tables held in memory. The constructor parses the statement and
 * finds each FROM table, throwing if a name is unknown. run filters each table's rows by the WHERE
 * tests on that table's own columns, then joins the tables left to right by hashing each new table
 * on its first join condition. It then sorts by ORDER BY, copies out the output columns and drops
 * duplicate rows for DISTINCT. Rows travel as tuples of row indexes, one per table, so values are
 * read only when they are compared or copied into the result.
 */
#include "platform/jet/JetQuery.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "platform/jet/JetErrors.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/JetText.h"

namespace platform::jet {

namespace {

// Rows of the joined tables: one row index per table of the FROM clause.
using Tuple = std::vector<std::uint32_t>;

// A column resolved by bind: table is its position in the FROM list (and so in tables_ and in
// every Tuple), and column is its index into that table's column list and row vectors.
struct BoundColumn {
    std::size_t table = 0;
    std::size_t column = 0;
};

enum class ValueKind { Number, Text, Other };

// Groups ADO type codes so WHERE literals and join partners can be checked against a column. Any
// type not listed is Other, which matches no literal and may not be joined on.
ValueKind kindOfColumn(int adoType) {
    switch (adoType) {
        case adBoolean:
        case adUnsignedTinyInt:
        case adSmallInt:
        case adInteger:
        case adBigInt:
        case adSingle:
        case adDouble:
        case adCurrency:
        case adNumeric:
        case adDecimal: return ValueKind::Number;
        case adVarWChar:
        case adLongVarWChar:
        case adWChar: return ValueKind::Text;
        default: return ValueKind::Other;
    }
}

double numberOf(const Variant& value) { return CDbl(value); }  // True is -1, as in Jet

// Whatever the variant holds besides Null, text, dates and bytes is treated as a number, so mixed
// numeric alternatives compare by value through numberOf.
bool isNumber(const Variant& value) {
    return !isNull(value) && !std::holds_alternative<std::string>(value) && !std::holds_alternative<DateTime>(value) &&
           !std::holds_alternative<Bytes>(value);
}

// Returns -1, 0 or 1 using only operator<: threeWay(2, 5) gives 0 - 1 = -1.
template <typename T>
int threeWay(const T& a, const T& b) {
    return (b < a) - (a < b);
}

// Jet's order: Null first, numbers by value, text ignoring case.
int compareValues(const Variant& a, const Variant& b) {
    // Two Nulls are equal and Null sorts first. With a Null and b a number, isNull(b) - isNull(a)
    // = 0 - 1 = -1.
    if (isNull(a) || isNull(b)) return isNull(b) - isNull(a);
    if (isNumber(a) && isNumber(b)) return threeWay(numberOf(a), numberOf(b));
    // Values of different non-numeric kinds order by variant index, so they group by type instead
    // of failing. Past this line a and b hold the same alternative, which makes the std::get calls
    // below valid.
    if (a.index() != b.index()) return threeWay(a.index(), b.index());
    if (const auto* text = std::get_if<std::string>(&a)) return compareText(*text, std::get<std::string>(b));
    // Dates compare field by field from year down to second.
    if (const auto* date = std::get_if<DateTime>(&a)) {
        const auto& other = std::get<DateTime>(b);
        return threeWay(std::tie(date->year, date->month, date->day, date->hour, date->minute, date->second),
                        std::tie(other.year, other.month, other.day, other.hour, other.minute, other.second));
    }
    // Only bytes remain here; they compare lexicographically through std::vector's operator<.
    return threeWay(std::get<Bytes>(a), std::get<Bytes>(b));
}

// Called only after checkLiteralTypes has passed, so a numeric literal always meets a numeric
// column and a text literal a text column.
bool equalsLiteral(const Variant& value, const Literal& literal) {
    if (const auto* number = std::get_if<double>(&literal)) return numberOf(value) == *number;
    return equalIgnoringCase(std::get<std::string>(value), std::get<std::string>(literal));
}

// What a join matches on: numbers by value, text with its case folded.
using JoinKey = std::variant<double, std::string>;

// Text is case-folded so 'ABC' and 'abc' hash and compare equal. Every other value becomes its
// double, so an integer 3 joins a double 3.0.
JoinKey joinKeyOf(const Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return foldCase(*text);
    return numberOf(value);
}

class Query {
public:
    // tables_ keeps the FROM order, which is also the order of each Tuple's row indexes.
    Query(const JetDatabase& database, const std::string& sql) : sql_(sql), select_(parseSelect(sql)) {
        for (const std::string& name : select_.tables) {
            const JetTable* table = database.findTable(name);
            if (!table) throwTableNotFound(name);
            tables_.push_back(table);
        }
    }

    // Filtering before joining keeps the hash tables small. Sorting tuples before projection lets
    // ORDER BY name columns that are not selected. DISTINCT runs last because it compares only the
    // output columns.
    ResultSet run() {
        std::vector<std::vector<std::uint32_t>> candidates = filteredRows();
        std::vector<Tuple> tuples = join(candidates);
        sortTuples(tuples);
        ResultSet result;
        std::vector<BoundColumn> output = outputColumns(result.columns);
        for (const Tuple& tuple : tuples) {
            std::vector<Variant> row;
            row.reserve(output.size());
            for (const BoundColumn& column : output) row.push_back(valueAt(tuple, column));
            result.rows.push_back(std::move(row));
        }
        if (select_.distinct) removeDuplicates(result.rows);
        return result;
    }

private:
    // Follows the tuple's row index for the column's table, then the column index within that row.
    const Variant& valueAt(const Tuple& tuple, const BoundColumn& column) const {
        return tables_[column.table]->rows[tuple[column.table]][column.column];
    }

    const ColumnInfo& infoOf(const BoundColumn& column) const { return tables_[column.table]->columns[column.column]; }

    // A qualifier is compared, ignoring case, with the table name as written in FROM. Exactly one
    // match is required: an unqualified ID present in two tables throws the ambiguous-field error,
    // while T.ID binds to T alone.
    BoundColumn bind(const ColumnRef& ref) const {
        std::vector<BoundColumn> matches;
        for (std::size_t t = 0; t < tables_.size(); ++t) {
            if (!ref.table.empty() && !equalIgnoringCase(ref.table, select_.tables[t])) continue;
            if (auto column = findColumn(*tables_[t], ref.column)) matches.push_back({t, *column});
        }
        if (matches.empty()) throwUnknownField(ref.table.empty() ? ref.column : ref.table + "." + ref.column, sql_);
        if (matches.size() > 1) throwAmbiguousField(ref.column);
        return matches.front();
    }

    // Each table's rows that pass the WHERE tests on its own columns.
    std::vector<std::vector<std::uint32_t>> filteredRows() const {
        // Tests are grouped by the table their column binds to, so each table is scanned once
        // against only its own tests. Binding and type checks run here, so an unknown column or a
        // mismatched literal throws even when the table has no rows.
        std::vector<std::vector<std::pair<BoundColumn, const Test*>>> testsByTable(tables_.size());
        for (const Test& test : select_.where) {
            BoundColumn column = bind(test.column);
            checkLiteralTypes(column, test);
            testsByTable[column.table].push_back({column, &test});
        }
        std::vector<std::vector<std::uint32_t>> rows(tables_.size());
        for (std::size_t t = 0; t < tables_.size(); ++t) {
            const auto& tableRows = tables_[t]->rows;
            // Row indexes are collected in stored order, which later sets the order of an unsorted
            // result.
            for (std::uint32_t r = 0; r < tableRows.size(); ++r) {
                bool passes = std::all_of(testsByTable[t].begin(), testsByTable[t].end(), [&](const auto& bound) {
                    return holds(tableRows[r][bound.first.column], *bound.second);
                });
                if (passes) rows[t].push_back(r);
            }
        }
        return rows;
    }

    // A column of kind Other fails against every literal, since literals are only numbers or text.
    void checkLiteralTypes(const BoundColumn& column, const Test& test) const {
        ValueKind kind = kindOfColumn(infoOf(column).type);
        for (const Literal& literal : test.values) {
            ValueKind literalKind = std::holds_alternative<double>(literal) ? ValueKind::Number : ValueKind::Text;
            if (kind != literalKind) throwTypeMismatch(sql_);
        }
    }

    // Null is neither equal nor unequal to anything: it passes no test.
    static bool holds(const Variant& value, const Test& test) {
        if (isNull(value)) return false;
        bool listed = std::any_of(test.values.begin(), test.values.end(),
                                  [&](const Literal& literal) { return equalsLiteral(value, literal); });
        // negated flips the result. With NOT IN ('a','b') and value 'c', listed is false, and
        // false != true, so the row passes.
        return listed != test.negated;
    }

    struct BoundJoin {
        BoundColumn newer;  // the column of the table being joined
        BoundColumn older;  // a column of a table joined before it
    };

    // Binds and type-checks every ON condition each time a table is joined, so a mismatch throws
    // while joining the second table. It keeps only conditions linking this table to an earlier
    // one, with this table's column first. Each table after the first needs at least one such
    // condition.
    std::vector<BoundJoin> joinsOnto(std::size_t table) const {
        std::vector<BoundJoin> joins;
        for (const JoinCondition& condition : select_.joins) {
            BoundColumn left = bind(condition.left);
            BoundColumn right = bind(condition.right);
            ValueKind kind = kindOfColumn(infoOf(left).type);
            if (kind == ValueKind::Other || kind != kindOfColumn(infoOf(right).type)) throwTypeMismatch(sql_);
            if (left.table == table && right.table < table) joins.push_back({left, right});
            if (right.table == table && left.table < table) joins.push_back({right, left});
        }
        if (joins.empty()) throwUnsupportedQuery(sql_, "a join without a condition on the joined table");
        return joins;
    }

    // candidates[0] always exists because the parser requires FROM to name at least one table;
    // tuples start as one-element vectors of that table's filtered rows.
    std::vector<Tuple> join(const std::vector<std::vector<std::uint32_t>>& candidates) const {
        std::vector<Tuple> tuples;
        for (std::uint32_t row : candidates[0]) tuples.push_back({row});
        for (std::size_t t = 1; t < tables_.size(); ++t) tuples = joinTable(tuples, t, candidates[t]);
        return tuples;
    }

    // Inner join on equal values: a hash of the new table's rows on the first condition.
    std::vector<Tuple> joinTable(const std::vector<Tuple>& tuples, std::size_t table,
                                 const std::vector<std::uint32_t>& candidates) const {
        // joins.front() drives the hash lookup; satisfiesAll checks any further conditions for
        // each candidate. Rows with a Null key never enter the hash, and tuples with a Null key
        // are skipped, so Null never joins.
        std::vector<BoundJoin> joins = joinsOnto(table);
        const auto& rows = tables_[table]->rows;
        std::unordered_multimap<JoinKey, std::uint32_t> byKey;
        for (std::uint32_t row : candidates) {
            const Variant& value = rows[row][joins.front().newer.column];
            if (!isNull(value)) byKey.emplace(joinKeyOf(value), row);
        }
        std::vector<Tuple> joined;
        // The result keeps the order of the incoming tuples, so an unsorted join follows the FROM
        // tables' stored order, nested left to right.
        for (const Tuple& tuple : tuples) {
            const Variant& value = valueAt(tuple, joins.front().older);
            if (isNull(value)) continue;
            auto [first, last] = byKey.equal_range(joinKeyOf(value));
            std::vector<std::uint32_t> matches;
            for (auto it = first; it != last; ++it) matches.push_back(it->second);
            std::sort(matches.begin(), matches.end());  // stored order within each match
            for (std::uint32_t row : matches) {
                Tuple extended = tuple;
                extended.push_back(row);
                if (satisfiesAll(extended, joins)) joined.push_back(std::move(extended));
            }
        }
        return joined;
    }

    // Starts after the first condition, which the hash lookup already matched. joinsOnto
    // guarantees the list is not empty, so begin() + 1 stays in range.
    bool satisfiesAll(const Tuple& tuple, const std::vector<BoundJoin>& joins) const {
        return std::all_of(joins.begin() + 1, joins.end(), [&](const BoundJoin& join) {
            const Variant& a = valueAt(tuple, join.newer);
            const Variant& b = valueAt(tuple, join.older);
            return !isNull(a) && !isNull(b) && joinKeyOf(a) == joinKeyOf(b);
        });
    }

    // stable_sort keeps tuples with equal keys in join order. A later key decides only when the
    // earlier keys tie, and descending flips the test, so Nulls come last there.
    void sortTuples(std::vector<Tuple>& tuples) const {
        if (select_.orderBy.empty()) return;
        std::vector<std::pair<BoundColumn, bool>> keys;
        for (const OrderKey& key : select_.orderBy) keys.push_back({bind(key.column), key.descending});
        std::stable_sort(tuples.begin(), tuples.end(), [&](const Tuple& a, const Tuple& b) {
            for (const auto& [column, descending] : keys) {
                int order = compareValues(valueAt(a, column), valueAt(b, column));
                if (order != 0) return descending ? order > 0 : order < 0;
            }
            return false;
        });
    }

    // SELECT * names a column after its table when another table has one of that name.
    std::vector<BoundColumn> outputColumns(std::vector<ColumnInfo>& infos) const {
        std::vector<BoundColumn> columns;
        if (!select_.columns.empty()) {
            for (const ColumnRef& ref : select_.columns) columns.push_back(bind(ref));
        } else {
            for (std::size_t t = 0; t < tables_.size(); ++t) {
                for (std::size_t c = 0; c < tables_[t]->columns.size(); ++c) columns.push_back({t, c});
            }
        }
        // With FROM A INNER JOIN B ON A.ID = B.ID and SELECT *, the columns come out as A.ID and
        // B.ID, while a column found only in B keeps its bare name. Named output columns are never
        // renamed.
        for (const BoundColumn& column : columns) {
            infos.push_back(infoOf(column));
            if (select_.columns.empty() && isSharedName(infos.back().name)) {
                infos.back().name = select_.tables[column.table] + "." + infos.back().name;
            }
        }
        return columns;
    }

    // Counts the FROM tables having a column of this name; a count above one means the name is
    // shared.
    bool isSharedName(const std::string& name) const {
        return std::count_if(tables_.begin(), tables_.end(),
                             [&](const JetTable* table) { return findColumn(*table, name).has_value(); }) > 1;
    }

    // Keeps the first of equal rows; without ORDER BY the rows come sorted, as Jet sorts to find duplicates.
    void removeDuplicates(std::vector<std::vector<Variant>>& rows) const {
        // Every row has the same output column count, so indexing b by a's size stays in range.
        auto compareRows = [](const std::vector<Variant>& a, const std::vector<Variant>& b) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (int order = compareValues(a[i], b[i])) return order;
            }
            return 0;
        };
        std::vector<std::size_t> order(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts row indexes rather than rows. stable_sort keeps equal rows in their original
        // order, so the first occurrence leads each run of equal rows.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return compareRows(rows[a], rows[b]) < 0; });
        std::vector<bool> keep(rows.size(), false);
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Keeps only the first row of each run: sorted rows (1), (1), (2) give keep true,
            // false, true.
            keep[order[i]] = i == 0 || compareRows(rows[order[i - 1]], rows[order[i]]) != 0;
        }
        std::vector<std::vector<Variant>> kept;
        // With ORDER BY, survivors keep their position in the already sorted rows; the order
        // vector then served only to find duplicates.
        if (select_.orderBy.empty()) {
            for (std::size_t i : order) {
                if (keep[i]) kept.push_back(std::move(rows[i]));
            }
        } else {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (keep[i]) kept.push_back(std::move(rows[i]));
            }
        }
        rows = std::move(kept);
    }

    // Refers to the caller's statement and is used only to quote it in errors. The Query made by
    // runQuery lives only for that call, so the reference stays valid.
    const std::string& sql_;
    SelectStatement select_;
    std::vector<const JetTable*> tables_;
};

}  // namespace

ResultSet runQuery(const JetDatabase& database, const std::string& sql) { return Query(database, sql).run(); }

}  // namespace platform::jet
