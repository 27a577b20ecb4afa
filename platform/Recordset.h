#pragma once
// An ADO-shaped recordset. Opened on a connection with SQL text, it reads the
// whole result at once, so the caller may send statements on the same
// connection while it walks the rows. Opened with no source, after
// Fields().Append, it is an in-memory table (RecordsetMemoria) that AddNew,
// field values, Update and Delete fill and change.
//
//   Recordset rs;
//   rs.Open("SELECT VER FROM tblVersion;", cn, adOpenForwardOnly, adLockReadOnly);
//   while (!rs.EOF()) { auto ver = CStr(rs.Fields("VER").Value()); rs.MoveNext(); }
//   rs.Close();
//
// Operations on a closed recordset raise 3704, reading at BOF or EOF 3021 and
// an unknown field name 3265, as ADO does.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Connection.h"
#include "platform/RecordsetFilter.h"
#include "platform/Variant.h"

// <cstdio>'s EOF macro would swallow Recordset::EOF(); it is included first so
// that no later inclusion defines it again. Use std::char_traits<char>::eof().
#undef EOF

namespace platform {

enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
                    adLockBatchOptimistic = 4 };

class Recordset;

// One field of a recordset, seen at its current record.
class Field {
public:
    const std::string& Name() const;
    int Type() const;
    long DefinedSize() const;
    // The value at the current record.
    Variant Value() const;
    // Sets the value at the current record (in-memory recordsets), converted
    // to the field's type; a value that does not fit raises -2147217887.
    void SetValue(const Variant& value);

private:
    friend class Recordset;
    friend class Fields;
    Field(Recordset& recordset, size_t index) : recordset_(&recordset), index_(index) {}
    Recordset* recordset_;
    size_t index_;
};

class Fields {
public:
    long Count() const;
    Field Item(size_t index) const;
    Field Item(std::string_view name) const;  // names match without regard to case
    // Adds a field to a recordset that is not open (for an in-memory table).
    void Append(const std::string& name, int type, long definedSize = 0);

private:
    friend class Recordset;
    explicit Fields(Recordset& recordset) : recordset_(&recordset) {}
    Recordset* recordset_;
};

class Recordset {
public:
    CursorLocationEnum CursorLocation = adUseServer;  // kept; results are always read whole

    Recordset() : fields_(*this) {}
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs the query on an open connection (3709 when it is not). A statement
    // that returns no rows at all (no result set) leaves the recordset closed.
    void Open(const std::string& source, Connection& activeConnection, CursorTypeEnum cursorType = adOpenForwardOnly,
              LockTypeEnum lockType = adLockReadOnly, long options = adCmdText);
    // Opens the appended fields as an empty in-memory table.
    void Open();
    void Close();
    ObjectStateEnum State() const { return open_ ? adStateOpen : adStateClosed; }

    bool BOF() const;
    bool EOF() const;
    void MoveNext();
    // Back to the first record (any cursor type: the rows are in memory).
    void MoveFirst();
    long RecordCount() const;

    platform::Fields& Fields() { return fields_; }
    Field Fields(std::string_view name) { return fields_.Item(name); }
    Field Fields(size_t index) { return fields_.Item(index); }

    // Shows only the records that meet the criteria (see RecordsetFilter.h);
    // an empty text shows all again. Moves to the first record shown.
    void Filter(std::string_view criteria);
    // Orders the records by "FIELD [ASC|DESC], ..."; an empty text restores the order they came in.
    void Sort(std::string_view fields);

    // In-memory recordsets only (3251 otherwise).
    void AddNew();
    void Update();
    void Delete();

private:
    friend class Field;
    friend class platform::Fields;

    struct Row {
        std::vector<Variant> values;
        bool deleted = false;
    };
    struct SortKey {
        size_t column;
        bool descending;
    };

    void requireOpen() const;
    void requireWritable() const;
    Row& currentRow();
    const Row& currentRow() const;
    size_t columnIndex(std::string_view name) const;
    void rebuildView();

    platform::Fields fields_;
    std::vector<ColumnInfo> columns_;
    std::vector<Row> rows_;
    std::vector<size_t> view_;  // the rows shown, in order
    size_t position_ = 0;       // index into view_; view_.size() is EOF
    bool open_ = false;
    bool inMemory_ = false;
    std::optional<RecordsetFilter> filter_;
    std::vector<SortKey> sort_;
};

}  // namespace platform
