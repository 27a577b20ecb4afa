#pragma once
// The suite's structure catalog as people write it (catalog/*.cat), and its
// translation into the tables of "EstBDs.mdb".
//
// Source format, one statement per line; '#' starts a comment line:
//
//   version 993
//   table tblArticulos [bd=N]               the database kind; 0 when left out
//     COD_ART      varchar(20)               a column: name and type, indented
//     PRECIO       decimal
//     index PRIMARY [primary] [unique]: COD_ART, COD_SUCU
//     default 1                              a default record, REGISTRO "1"
//       COD_ART=YQ_GENERAL                   its values, more indented; the
//       PRECIO=0.0000                        value is the rest of the line
//
// The builder refuses a default value of a numeric column (flag to double,
// autoincrement, or code(T) of one of their codes) that is not a plain decimal
// number ("5", "-1.25"): a permissive server would store "1,5" as 1 without a word.
// Names may be written between double quotes to keep blanks ("  NOMBRE ").
// Column types and their codes: flag 0, tinyint 1, smallint 2, bigint 3,
// decimal 4, real 5, double 6, date 7, varchar(n) 9, datetime 10, text 11,
// time 12, autoincrement 13, longtext 14, blob 15; code(T) or code(T,V) gives
// any code and length as they are.

#include <istream>
#include <string>
#include <vector>

#include "platform/jet/JetWriter.h"

namespace catalogsource {

struct Column {
    std::string name;
    int tipo = 0;
    int valor = 0;
};

struct Index {
    std::string name;
    bool principal = false;
    bool unica = false;
    std::vector<std::string> columns;
};

struct DefaultRecord {
    std::string registro;
    std::vector<std::pair<std::string, std::string>> values;  // column, value
};

struct Table {
    std::string name;
    int bd = 0;
    std::vector<Column> columns;
    std::vector<Index> indices;
    std::vector<DefaultRecord> defaults;
};

// A default value where the source writes it, for checkDefaultValues.
struct DefaultValue {
    size_t table;  // index into Catalog::tables
    std::string column;
    std::string value;
    std::string source;
    int lineNumber;
};

struct Catalog {
    std::string version;  // empty: the catalog's tblVersion has no row
    std::vector<Table> tables;
    std::vector<DefaultValue> defaultValues;  // every default value read, in source order
};

// Reads one source text and adds what it holds to catalog. Throws
// std::runtime_error naming sourceName and the line on any mistake.
void readSource(std::istream& in, const std::string& sourceName, Catalog& catalog);

// Throws std::runtime_error naming the source and line of the first default
// value of a numeric column that is not a plain decimal number. The builder
// calls it on the shipped sources; tests may build catalogs that break the rule.
void checkDefaultValues(const Catalog& catalog);

// The catalog's six tables, with the keys numbered in source order: tables
// from 1, columns and indices from 1 across the whole catalog.
std::vector<jetwriter::Table> catalogTables(const Catalog& catalog);

}  // namespace catalogsource
