// In-memory recordsets (RecordsetMemoria) and the Filter and Sort of a
// recordset's rows.
#include <gtest/gtest.h>

#include <functional>

#include "support/Errors.h"
#include "platform/Recordset.h"

namespace {

using namespace platform;

using testsupport::errorNumber;

// The scratch table of an order's lines: text, currency and integer fields.
class ScratchTable : public testing::Test {
protected:
    // A client-side recordset whose three fields are appended before Open; Open with no source
    // gives an empty in-memory set, so each test starts with no rows.
    ScratchTable() {
        rs.CursorLocation = adUseClient;
        rs.Fields().Append("FOL_PED", adVarWChar, 17);
        rs.Fields().Append("PCIO_UNI", adCurrency);
        rs.Fields().Append("NUM_REN", adInteger);
        rs.Open();
    }

    // Adds one row: AddNew starts it, each SetValue converts to the field's type, and Update keeps
    // it.
    void add(const Variant& folio, const Variant& price, const Variant& line) {
        rs.AddNew();
        rs.Fields("FOL_PED").SetValue(folio);
        rs.Fields("PCIO_UNI").SetValue(price);
        rs.Fields("NUM_REN").SetValue(line);
        rs.Update();
    }

    // Walks from the first row to the end, so it leaves the cursor at EOF.
    std::vector<std::string> folios() {
        std::vector<std::string> seen;
        for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext()) seen.push_back(CStr(rs.Fields("FOL_PED").Value()));
        return seen;
    }

    Recordset rs;
};

TEST_F(ScratchTable, KeepsTheRowsAddedWithValuesConvertedToTheFieldTypes) {
    EXPECT_TRUE(rs.BOF() && rs.EOF());
    // The values arrive in other types: 10.66666 is kept in the currency field as 10.6667, four
    // decimals, and the text "2" as the integer 2.
    add(std::string("A-1"), 10.66666, std::string("2"));
    add(std::string("Ñ-2"), Decimal{"3.5"}, 1.5);
    add(std::string("C'3"), Null{}, std::int16_t{7});

    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("pcio_uni").Value(), Variant(Decimal{"10.6667"}));
    EXPECT_EQ(rs.Fields("NUM_REN").Value(), Variant(std::int32_t{2}));
    // Index 1 is the second field appended, PCIO_UNI.
    EXPECT_EQ(rs.Fields(std::size_t{1}).Type(), adCurrency);
    EXPECT_EQ(rs.Fields("FOL_PED").DefinedSize(), 17);
    EXPECT_EQ(folios(), (std::vector<std::string>{"A-1", "Ñ-2", "C'3"}));
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_F(ScratchTable, RefusesValuesThatDoNotFitAndKeepsTheOldValue) {
    add(std::string("A"), 1.0, std::int32_t{1});
    // An 18-character text in a 17-wide field, a text that is no number, and 5e10, beyond a 32-bit
    // integer, each raise -2147217887 while the field keeps "A".
    EXPECT_EQ(errorNumber([&] { rs.Fields("FOL_PED").SetValue(std::string(18, 'x')); }), -2147217887);
    EXPECT_EQ(errorNumber([&] { rs.Fields("NUM_REN").SetValue(std::string("uno")); }), -2147217887);
    EXPECT_EQ(errorNumber([&] { rs.Fields("NUM_REN").SetValue(5e10); }), -2147217887);
    EXPECT_EQ(rs.Fields("FOL_PED").Value(), Variant(std::string("A")));
    // The width counts characters, not bytes, so seventeen accented letters fit.
    rs.Fields("FOL_PED").SetValue(std::string("ÁÉÍÓÚÁÉÍÓÚÁÉÍÓÚÁÉ"));  // 17 characters, 34 bytes
    EXPECT_EQ(errorNumber([&] { rs.Fields("NO_EXISTE"); }), 3265);
}

TEST_F(ScratchTable, SortsByAFieldAndEmptiesRowByRowAsTheMigrationsDo) {
    add(std::string("C"), 1.0, std::int32_t{3});
    add(std::string("A"), 1.0, std::int32_t{1});
    add(std::string("B"), 1.0, std::int32_t{2});
    add(std::string("B2"), 1.0, std::int32_t{2});
    // B and B2 tie at NUM_REN 2 and stay in the order they were added.
    rs.Sort("NUM_REN");
    EXPECT_EQ(folios(), (std::vector<std::string>{"A", "B", "B2", "C"}));
    rs.Sort("NUM_REN DESC, FOL_PED DESC");
    EXPECT_EQ(folios(), (std::vector<std::string>{"C", "B2", "B", "A"}));

    // Move to the first row; while not at the end, delete it and go back to the first.
    rs.MoveFirst();
    // After Delete the cursor stays on the deleted row, whose value raises -2147217885, so
    // MoveFirst reaches the next one; after the fourth delete the set is at EOF and the loop ends.
    int deleted = 0;
    while (!rs.EOF()) {
        rs.Delete();
        ++deleted;
        EXPECT_EQ(errorNumber([&] { rs.Fields("FOL_PED").Value(); }), -2147217885);
        if (!rs.EOF()) rs.MoveFirst();
    }
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(rs.BOF() && rs.EOF());
}

TEST_F(ScratchTable, ClosingDropsTheRowsButKeepsTheFields) {
    add(std::string("A"), 1.0, std::int32_t{1});
    rs.Close();
    // Closing drops the rows: AddNew or a second Close then raise 3704, yet a field can still be
    // appended and all four survive the reopening.
    EXPECT_EQ(errorNumber([&] { rs.AddNew(); }), 3704);
    EXPECT_EQ(errorNumber([&] { rs.Close(); }), 3704);
    rs.Fields().Append("COD_ART", adVarWChar, 20);
    rs.Open();
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(rs.Fields().Count(), 4);
    // Appending while open raises 3219; a name that differs only in case raises 3367.
    EXPECT_EQ(errorNumber([&] { rs.Fields().Append("X", adInteger); }), 3219);
    rs.Close();
    EXPECT_EQ(errorNumber([&] { rs.Fields().Append("fol_ped", adInteger); }), 3367);
}

TEST_F(ScratchTable, FilterComparesValuesAsAdoDoes) {
    add(std::string("Año"), 12.5, std::int32_t{1});
    add(std::string("AÑO"), 3.0, std::int32_t{2});
    add(std::string("O'Brien"), 100.0, std::int32_t{10});
    add(Null{}, 0.0, std::int32_t{20});
    struct Case {
        std::string criteria;
        std::vector<std::string> lines;  // NUM_REN of the rows shown
    };
    // Text compares without regard to case, a lone quote inside a text works like a doubled one,
    // <> leaves out the Null row, a quoted '9' against an integer compares as a number, LIKE takes
    // both * and %, and = NULL finds the Null row.
    const Case cases[] = {
        {"FOL_PED='año'", {"1", "2"}},
        {"fol_ped = 'AÑO' AND NUM_REN=2", {"2"}},
        {"FOL_PED='O'Brien'", {"10"}},
        {"FOL_PED='O''Brien'", {"10"}},
        {"FOL_PED<>'año'", {"10"}},
        {"NUM_REN >= 2", {"2", "10", "20"}},
        {"NUM_REN > '9'", {"10", "20"}},
        {"PCIO_UNI < 12.5 OR NUM_REN = 10", {"2", "10", "20"}},
        {"(NUM_REN=1 OR NUM_REN=10) AND FOL_PED LIKE 'O*'", {"10"}},
        {"FOL_PED LIKE '%ñ%'", {"1", "2"}},
        {"FOL_PED = NULL", {"20"}},
        {"[FOL_PED]='nadie'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        rs.Filter(c.criteria);
        std::vector<std::string> lines;
        // Filter leaves the cursor on the first row shown, so the loop starts there without
        // MoveFirst.
        for (; !rs.EOF(); rs.MoveNext()) lines.push_back(CStr(rs.Fields("NUM_REN").Value()));
        EXPECT_EQ(lines, c.lines);
    }
    // An empty criteria shows all four rows again.
    rs.Filter("");
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(errorNumber([&] { rs.Filter("NO_EXISTE='x'"); }), 3265);
    for (const char* bad : {"FOL_PED", "FOL_PED='x", "FOL_PED=='x'", "(NUM_REN=1", "NUM_REN=uno", "NUM_REN=1 AND"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorNumber([&] { rs.Filter(bad); }), 3001);
    }
}

}  // namespace
