/*
 * Turns a SELECT statement into a SelectStatement in two passes. The constructor splits the whole
 * text into tokens, closed by an End token. parse then walks those tokens with one token of
 * lookahead, through recursive-descent methods that mirror the grammar. A statement starting with
 * a changing word is refused as read-only before the grammar is checked, and any other mismatch
 * reaches fail, which throws the provider's syntax error.
 */
#include "platform/jet/JetSql.h"

#include <glib.h>

#include <array>
#include <cctype>
#include <string_view>

#include "platform/jet/JetErrors.h"

namespace platform::jet {

namespace {

// Name is a bare run of name characters; QuotedName comes from [brackets] and may be any text,
// even a reserved word.
enum class TokenKind { Name, QuotedName, Number, Text, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // a name, a number's digits, a text's value or the symbol
};

// Words that can never be a bare name. GROUP, UNION and some others are never parsed as clauses,
// yet they are still refused as names unless written in brackets.
constexpr std::array kReservedWords = {"SELECT", "DISTINCT", "FROM",  "WHERE", "AND",    "OR",    "NOT",
                                       "IN",     "ORDER",    "BY",    "ASC",   "DESC",   "INNER", "JOIN",
                                       "ON",     "LEFT",     "RIGHT", "GROUP", "HAVING", "UNION", "AS"};
// Checked only on the first token, so such a statement gets a read-only error rather than a syntax
// error.
constexpr std::array kChangingWords = {"INSERT", "UPDATE", "DELETE", "CREATE", "ALTER", "DROP"};

// Matches only bare names, ignoring ASCII case, so neither [select] nor the text 'SELECT' counts
// as the keyword.
bool isWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::Name && token.text.size() == word.size() &&
           g_ascii_strncasecmp(token.text.c_str(), word.data(), word.size()) == 0;
}

template <std::size_t N>
bool isAnyWord(const Token& token, const std::array<const char*, N>& words) {
    for (const char* word : words) {
        if (isWord(token, word)) return true;
    }
    return false;
}

// Bytes from 0x80 up count as name characters, so multibyte UTF-8 names stay single tokens. A
// leading digit still starts a number, because tokenize tests digits first.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

class Parser {
public:
    explicit Parser(const std::string& sql) : sql_(sql) { tokenize(); }

    SelectStatement parse() {
        if (isAnyWord(peek(), kChangingWords)) throwReadOnly(sql_);
        expectWord("SELECT");
        SelectStatement select;
        select.distinct = acceptWord("DISTINCT");
        parseColumnList(select);
        expectWord("FROM");
        parseSource(select);
        if (acceptWord("WHERE")) parseCondition(select.where);
        if (acceptWord("ORDER")) {
            expectWord("BY");
            parseOrderList(select.orderBy);
        }
        // One trailing ';' is allowed. Anything else left over, such as a GROUP BY clause, fails
        // with "expected the end of the statement".
        acceptSymbol(";");
        if (peek().kind != TokenKind::End) fail("the end of the statement");
        return select;
    }

private:
    // Whitespace separates tokens and is otherwise dropped. '-' and '+' become symbols that
    // parseLiteral turns into a sign.
    void tokenize() {
        std::size_t i = 0;
        while (i < sql_.size()) {
            char c = sql_[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '\'') {
                i = readText(i);
            } else if (c == '[') {
                i = readQuotedName(i);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                i = readNumber(i);
            } else if (isNameChar(c)) {
                std::size_t end = i;
                while (end < sql_.size() && isNameChar(sql_[end])) ++end;
                tokens_.push_back({TokenKind::Name, sql_.substr(i, end - i)});
                i = end;
            } else if (std::string_view("(),=.*;-+").find(c) != std::string_view::npos) {
                tokens_.push_back({TokenKind::Symbol, std::string(1, c)});
                ++i;
            } else {
                throwUnsupportedQuery(sql_, "unexpected character '" + std::string(1, c) + "'");
            }
        }
        tokens_.push_back({TokenKind::End, ""});
    }

    // Starts just past the opening quote. A doubled quote is one quote in the value, so 'it''s'
    // yields it's, and the next lone quote ends the token. Returns the index after the closing
    // quote.
    std::size_t readText(std::size_t quote) {
        std::string value;
        for (std::size_t i = quote + 1; i < sql_.size(); ++i) {
            if (sql_[i] != '\'') {
                value += sql_[i];
            } else if (i + 1 < sql_.size() && sql_[i + 1] == '\'') {
                value += '\'';
                ++i;
            } else {
                tokens_.push_back({TokenKind::Text, value});
                return i + 1;
            }
        }
        throwUnsupportedQuery(sql_, "a text without its closing quote");
    }

    // Takes everything up to the first ']' as the name, so a name cannot contain ']', and an empty
    // [] is refused.
    std::size_t readQuotedName(std::size_t bracket) {
        std::size_t close = sql_.find(']', bracket);
        if (close == std::string::npos || close == bracket + 1) throwUnsupportedQuery(sql_, "a bad [name]");
        tokens_.push_back({TokenKind::QuotedName, sql_.substr(bracket + 1, close - bracket - 1)});
        return close + 1;
    }

    // A '.' is taken only when a digit follows, so 12.5 is one token while 12. leaves '.' as a
    // symbol. No exponent form is read.
    std::size_t readNumber(std::size_t first) {
        std::size_t end = first;
        while (end < sql_.size() && std::isdigit(static_cast<unsigned char>(sql_[end]))) ++end;
        if (end + 1 < sql_.size() && sql_[end] == '.' && std::isdigit(static_cast<unsigned char>(sql_[end + 1]))) {
            ++end;
            while (end < sql_.size() && std::isdigit(static_cast<unsigned char>(sql_[end]))) ++end;
        }
        tokens_.push_back({TokenKind::Number, sql_.substr(first, end - first)});
        return end;
    }

    const Token& peek() const { return tokens_[pos_]; }
    // Stays on End instead of passing it, so every read past the end keeps returning End.
    const Token& next() {
        const Token& token = tokens_[pos_];
        if (token.kind != TokenKind::End) ++pos_;
        return token;
    }

    // Names the current token in the message, e.g. "expected a table name but found 'WHERE'".
    [[noreturn]] void fail(const std::string& expected) const {
        const Token& token = peek();
        std::string found = token.kind == TokenKind::End ? "the end of the statement" : "'" + token.text + "'";
        throwUnsupportedQuery(sql_, "expected " + expected + " but found " + found);
    }

    bool acceptWord(std::string_view word) {
        if (!isWord(peek(), word)) return false;
        next();
        return true;
    }
    void expectWord(std::string_view word) {
        if (!acceptWord(word)) fail(std::string(word));
    }
    bool acceptSymbol(std::string_view symbol) {
        if (peek().kind != TokenKind::Symbol || peek().text != symbol) return false;
        next();
        return true;
    }
    void expectSymbol(std::string_view symbol) {
        // Appended piece by piece: GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined.
        if (!acceptSymbol(symbol)) fail(std::string("'").append(symbol).append("'"));
    }

    // A reserved word works as a name only in brackets: FROM [Order] parses, FROM Order fails.
    std::string parseName(const char* what) {
        const Token& token = peek();
        bool plainName = token.kind == TokenKind::Name && !isAnyWord(token, kReservedWords);
        if (!plainName && token.kind != TokenKind::QuotedName) fail(what);
        return next().text;
    }

    // After a dot, the first name read becomes the table and the second the column.
    ColumnRef parseColumn() {
        ColumnRef ref{"", parseName("a column name")};
        if (acceptSymbol(".")) ref = {ref.column, parseName("a column name")};
        return ref;
    }

    // '*' leaves columns empty, which the query reads as every column of every table.
    void parseColumnList(SelectStatement& select) {
        if (acceptSymbol("*")) return;
        do {
            select.columns.push_back(parseColumn());
        } while (acceptSymbol(","));
    }

    // Each INNER JOIN appends its table and one ON condition. Parentheses recurse, so ((A INNER
    // JOIN B ON ...) INNER JOIN C ON ...) flattens to tables A, B, C in that order.
    void parseSource(SelectStatement& select) {
        parseSourceItem(select);
        while (acceptWord("INNER")) {
            expectWord("JOIN");
            parseSourceItem(select);
            expectWord("ON");
            ColumnRef left = parseColumn();
            expectSymbol("=");
            select.joins.push_back({left, parseColumn()});
        }
    }

    void parseSourceItem(SelectStatement& select) {
        if (acceptSymbol("(")) {
            parseSource(select);
            expectSymbol(")");
        } else {
            select.tables.push_back(parseName("a table name"));
        }
    }

    // Parentheses only group: every test lands in one flat list joined by AND, and OR is never
    // accepted.
    void parseCondition(std::vector<Test>& tests) {
        do {
            if (acceptSymbol("(")) {
                parseCondition(tests);
                expectSymbol(")");
            } else {
                tests.push_back(parseTest());
            }
        } while (acceptWord("AND"));
    }

    // '=' becomes a one-value list. Otherwise NOT may precede IN, and the list needs at least one
    // literal.
    Test parseTest() {
        Test test{parseColumn(), false, {}};
        if (acceptSymbol("=")) {
            test.values.push_back(parseLiteral());
            return test;
        }
        test.negated = acceptWord("NOT");
        // After NOT, only IN can follow, so the message names IN alone.
        if (!acceptWord("IN")) fail(test.negated ? "IN" : "'=' or IN");
        expectSymbol("(");
        do {
            test.values.push_back(parseLiteral());
        } while (acceptSymbol(","));
        expectSymbol(")");
        return test;
    }

    // Text is returned as is. A number may carry one leading sign, so -5 and +5 parse, while a
    // sign before text fails.
    Literal parseLiteral() {
        if (peek().kind == TokenKind::Text) return next().text;
        bool negative = acceptSymbol("-");
        if (!negative) acceptSymbol("+");
        if (peek().kind != TokenKind::Number) fail("a number or a 'text'");
        double value = g_ascii_strtod(next().text.c_str(), nullptr);  // whatever the locale
        return negative ? -value : value;
    }

    // A key is ascending unless DESC follows; ASC may be written but changes nothing.
    void parseOrderList(std::vector<OrderKey>& keys) {
        do {
            OrderKey key{parseColumn(), false};
            if (acceptWord("DESC")) {
                key.descending = true;
            } else {
                acceptWord("ASC");
            }
            keys.push_back(key);
        } while (acceptSymbol(","));
    }

    // Refers to the caller's string; the Parser lives only inside parseSelect, so the reference
    // stays valid.
    const std::string& sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

SelectStatement parseSelect(const std::string& sql) { return Parser(sql).parse(); }

}  // namespace platform::jet
