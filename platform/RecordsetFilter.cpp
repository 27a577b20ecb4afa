/*
 * Parses a Filter criteria text into a tree of And, Or and Compare nodes and evaluates that tree
 * against one row of values. Parser reads by recursive descent: orExpression calls andExpression,
 * which calls factor, so AND binds tighter than OR and a parenthesis starts over at orExpression.
 * Each Compare node holds a column index resolved while parsing, an operator and a literal.
 * evaluate walks the tree with short-circuiting, and compare picks pattern, date, number or
 * case-folded text matching from the kinds of the literal and the value. The same folding and
 * ordering also back compareValues.
 */
#include "platform/RecordsetFilter.h"

#include <cmath>
#include <optional>

#include "platform/ConnectionString.h"
#include "platform/Error.h"

namespace platform {

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like };

// And and Or nodes use only children; a Compare node uses only column, op and literal. Nodes are
// shared as const once the parser has built them.
struct RecordsetFilter::Node {
    enum Kind { And, Or, Compare } kind = Compare;
    std::vector<std::shared_ptr<const Node>> children;
    size_t column = 0;
    Op op = Op::Equal;
    Variant literal;  // Null for "= NULL"; text, double or DateTime otherwise
};

namespace {

using Node = RecordsetFilter::Node;

// Every syntax fault in the criteria ends here as ADO's invalid-argument error, with the recordset
// as its source.
[[noreturn]] void badCriteria() { throw adoError(ado::adErrInvalidArgument, "ADODB.Recordset"); }

// ASCII capitals are lowered by adding 32. For a two-byte UTF-8 letter led by 0xC3, only the
// second byte changes. All other bytes pass through as they are, so "TBL_X" becomes "tbl_x".
std::string folded(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 capitals U+00C0..U+00DE (but the multiplication sign) are C3 80..C3 9E in UTF-8.
            unsigned char next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            // The second byte is consumed whether or not it changed, so the loop resumes at the
            // next character.
            ++i;
        }
    }
    return out;
}

// Matching is recursive. A '*' or '%' tries every suffix of the text against the rest of the
// pattern, and any other character must equal the next text character; there is no
// single-character wildcard. For "tbl*" against "tblx", t, b and l match; then the star fails on
// "x" against "" and succeeds on "" against "".
bool likeMatch(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() == '*' || pattern.front() == '%') {
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (likeMatch(text.substr(skip), pattern.substr(1))) return true;
        }
        return false;
    }
    return !text.empty() && text.front() == pattern.front() && likeMatch(text.substr(1), pattern.substr(1));
}

// text_ is a view and columns_ a reference, so both must outlive run(); pos_ only moves forward.
class Parser {
public:
    Parser(std::string_view text, const std::vector<ColumnInfo>& columns) : text_(text), columns_(columns) {}

    // Anything left after the top-level expression, other than blanks, is an error, so "A = 1 B =
    // 2" is rejected rather than read as its first comparison.
    std::shared_ptr<const Node> run() {
        auto root = orExpression();
        skipBlanks();
        if (pos_ != text_.size()) badCriteria();
        return root;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    // True (and consumed) when the keyword stands next, as a whole word.
    bool keyword(std::string_view word) {
        skipBlanks();
        if (!keywordAt(pos_, word)) return false;
        pos_ += word.size();
        return true;
    }

    // The word must end at the end of the text or before a blank, "(", a single quote or "#". This
    // keeps the start of a longer word such as ORDEN from being taken as OR.
    bool keywordAt(size_t at, std::string_view word) const {
        if (at + word.size() > text_.size() || !equalsIgnoringCase(text_.substr(at, word.size()), word)) return false;
        size_t after = at + word.size();
        return after == text_.size() || text_[after] == ' ' || text_[after] == '\t' || text_[after] == '(' ||
               text_[after] == '\'' || text_[after] == '#';
    }

    // One operand is parsed first; only when the keyword follows are further operands collected
    // into a single node. "A=1 AND B=2 AND C=3" thus gives one And node with three children, and a
    // lone operand comes back with no wrapper.
    std::shared_ptr<const Node> joined(Node::Kind kind, std::string_view word,
                                       std::shared_ptr<const Node> (Parser::*operand)()) {
        auto first = (this->*operand)();
        // The comma expression skips blanks before pos_ is read.
        if (!keywordAt((skipBlanks(), pos_), word)) return first;
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children.push_back(first);
        while (keyword(word)) node->children.push_back((this->*operand)());
        return node;
    }

    // Because OR sits over AND, "A=1 OR B=2 AND C=3" groups as A=1 OR (B=2 AND C=3).
    std::shared_ptr<const Node> orExpression() { return joined(Node::Or, "OR", &Parser::andExpression); }
    std::shared_ptr<const Node> andExpression() { return joined(Node::And, "AND", &Parser::factor); }

    // Parentheses produce no node of their own; the inner expression is returned as it is.
    std::shared_ptr<const Node> factor() {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            auto inner = orExpression();
            skipBlanks();
            if (pos_ >= text_.size() || text_[pos_] != ')') badCriteria();
            ++pos_;
            return inner;
        }
        auto node = std::make_shared<Node>();
        node->column = column(fieldName());
        node->op = comparison();
        node->literal = literal();
        // LIKE needs a quoted pattern, and a number, date or NULL after it is rejected here.
        // compare relies on this when it reads the literal as text.
        if (node->op == Op::Like && !std::holds_alternative<std::string>(node->literal)) badCriteria();
        return node;
    }

    // A bracketed name may hold any characters up to the first "]". A bare name runs until a
    // blank, an operator character, a quote, "#" or a parenthesis; an empty name is an error.
    std::string fieldName() {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == '[') {
            size_t close = text_.find(']', pos_);
            if (close == std::string_view::npos) badCriteria();
            std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
            pos_ = close + 1;
            return name;
        }
        size_t start = pos_;
        while (pos_ < text_.size() && std::string_view(" \t=<>'#()").find(text_[pos_]) == std::string_view::npos) ++pos_;
        if (pos_ == start) badCriteria();
        return std::string(text_.substr(start, pos_ - start));
    }

    // The name is resolved once, here, ignoring case; the first matching column wins.
    size_t column(const std::string& name) const {
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (equalsIgnoringCase(columns_[i].name, name)) return i;
        }
        throw adoError(ado::adErrItemNotFound, "ADODB.Recordset");
    }

    // LIKE is tried first as a whole word. The two-character operators come before "=", "<" and
    // ">", so "<=" is not read as "<" and then "=".
    Op comparison() {
        skipBlanks();
        if (keyword("LIKE")) return Op::Like;
        static const std::pair<std::string_view, Op> operators[] = {
            {"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
            {"=", Op::Equal},     {"<", Op::Less},       {">", Op::Greater}};
        for (const auto& [symbol, op] : operators) {
            if (text_.substr(pos_).starts_with(symbol)) {
                pos_ += symbol.size();
                return op;
            }
        }
        badCriteria();
    }

    // After a date between "#" signs, quoted text and NULL are ruled out, whatever remains up to a
    // blank or ")" goes through CDbl. Text that fails to convert raises invalid argument, not a
    // type mismatch.
    Variant literal() {
        skipBlanks();
        if (pos_ >= text_.size()) badCriteria();
        char first = text_[pos_];
        if (first == '\'' || first == '"') return quoted(first);
        if (first == '#') {
            size_t close = text_.find('#', pos_ + 1);
            if (close == std::string_view::npos) badCriteria();
            std::string date(text_.substr(pos_ + 1, close - pos_ - 1));
            pos_ = close + 1;
            if (!IsDate(date)) badCriteria();
            return CDate(date);
        }
        // NULL must stand as a whole word. "NULLS" falls through to the number scan and is
        // rejected there.
        if (keyword("NULL")) return Null{};
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != ')') ++pos_;
        std::string number(text_.substr(start, pos_ - start));
        try {
            return CDbl(number);
        } catch (const Error&) {
            badCriteria();
        }
    }

    // Where a quoted value may end: before the end, ")" or AND/OR.
    bool valueMayEndAt(size_t at) const {
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
        return at == text_.size() || text_[at] == ')' || keywordAt(at, "AND") || keywordAt(at, "OR");
    }

    // A quote ends the value only where valueMayEndAt holds, and a doubled quote stands for one
    // quote unless the second quote could itself end the value. 'O''Brien' gives O'Brien, and
    // 'it's' gives it's, because "s'" cannot follow a value's end.
    std::string quoted(char quote) {
        ++pos_;
        std::string value;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c != quote) {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == quote && !valueMayEndAt(pos_ + 1)) {
                value += quote;  // a doubled quote
                ++pos_;
            } else if (valueMayEndAt(pos_)) {
                return value;
            } else {
                value += quote;  // a quote inside the value
            }
        }
        // Reaching the end of the text inside quotes is an error.
        badCriteria();
    }

    std::string_view text_;
    const std::vector<ColumnInfo>& columns_;
    size_t pos_ = 0;
};

// Every kind except text, date, bytes and Null counts as numeric here, bool included.
bool isNumeric(const Variant& v) {
    return !std::holds_alternative<std::string>(v) && !std::holds_alternative<DateTime>(v) &&
           !std::holds_alternative<Bytes>(v) && !isNull(v);
}

// This turns a three-way order into the operator's truth. Like is matched elsewhere and maps to
// false.
bool holds(Op op, int order) {
    switch (op) {
        case Op::Equal: return order == 0;
        case Op::NotEqual: return order != 0;
        case Op::Less: return order < 0;
        case Op::LessEqual: return order <= 0;
        case Op::Greater: return order > 0;
        case Op::GreaterEqual: return order >= 0;
        case Op::Like: return false;
    }
    return false;
}

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::optional<double> asNumber(const Variant& v) {
    try {
        return CDbl(v);
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool compare(const Variant& value, Op op, const Variant& literal) {
    // Against a NULL literal, "= NULL" holds for a Null value and "<> NULL" for any other value;
    // every other operator is false.
    if (isNull(literal)) return (op == Op::Equal) == isNull(value) && (op == Op::Equal || op == Op::NotEqual);
    // A Null value fails every comparison with a non-Null literal, "<>" included.
    if (isNull(value)) return false;
    // Both sides are folded, so "tbl*" matches "TBLX". The value is turned into text first, so
    // numbers can match a pattern too.
    if (op == Op::Like) return likeMatch(folded(CStr(value)), folded(std::get<std::string>(literal)));
    // A date literal compares by serial day. A value that is neither a date nor date text fails
    // every operator, "<>" included.
    if (const auto* date = std::get_if<DateTime>(&literal)) {
        if (!IsDate(value) && !std::holds_alternative<DateTime>(value)) return false;
        return holds(op, compareNumbers(dateSerial(CDate(value)), dateSerial(*date)));
    }
    // A date value against a literal that reads as a date, such as F = '2024-01-31', also compares
    // by serial.
    if (std::holds_alternative<DateTime>(value) && IsDate(literal)) {
        return holds(op, compareNumbers(dateSerial(std::get<DateTime>(value)), dateSerial(CDate(literal))));
    }
    // When either side is numeric and both convert with CDbl, they compare by value. VER >= 500 on
    // the text "1000" gives 1000 >= 500, whereas text order would put "1000" below "500".
    if (isNumeric(value) || isNumeric(literal)) {
        auto a = asNumber(value), b = asNumber(literal);
        if (a && b) return holds(op, compareNumbers(*a, *b));
    }
    return holds(op, compareTextIgnoringCase(CStr(value), CStr(literal)));
}

bool evaluate(const Node& node, const std::vector<Variant>& row) {
    switch (node.kind) {
        case Node::And:
            for (const auto& child : node.children) {
                if (!evaluate(*child, row)) return false;
            }
            return true;
        case Node::Or:
            for (const auto& child : node.children) {
                if (evaluate(*child, row)) return true;
            }
            return false;
        // The row must hold a value at every column index the filter was parsed with; the index is
        // not checked.
        case Node::Compare: return compare(row[node.column], node.op, node.literal);
    }
    return false;
}

}  // namespace

// Bytes are compared after folding, so the folded accented capitals sort with their lowercase
// forms and everything else sorts by UTF-8 byte value.
int compareTextIgnoringCase(std::string_view a, std::string_view b) { return folded(a).compare(folded(b)); }

int compareValues(const Variant& a, const Variant& b) {
    // Null orders before any other value and equals another Null.
    if (isNull(a) || isNull(b)) return isNull(a) == isNull(b) ? 0 : (isNull(a) ? -1 : 1);
    if (std::holds_alternative<DateTime>(a) && std::holds_alternative<DateTime>(b)) {
        return compareNumbers(dateSerial(std::get<DateTime>(a)), dateSerial(std::get<DateTime>(b)));
    }
    // A date against a number compares by serial through asNumber, while a date against text falls
    // through to text order.
    if (isNumeric(a) || isNumeric(b)) {
        auto x = asNumber(a), y = asNumber(b);
        if (x && y) return compareNumbers(*x, *y);
    }
    return compareTextIgnoringCase(CStr(a), CStr(b));
}

// Columns become indexes here, so the filter holds only for rows laid out in this column order.
RecordsetFilter RecordsetFilter::parse(std::string_view criteria, const std::vector<ColumnInfo>& columns) {
    RecordsetFilter filter;
    filter.root_ = Parser(criteria, columns).run();
    return filter;
}

bool RecordsetFilter::matches(const std::vector<Variant>& row) const { return evaluate(*root_, row); }

}  // namespace platform
