/*
 * Implements a recordset held in memory. rows_ keeps every row with a deleted flag; view_ keeps
 * the indexes of the rows that pass the filter, in sort order; position_ indexes view_. Field and
 * Fields read columns and the current row back through their Recordset. A recordset filled by a
 * query is read-only. One opened without a source, or given appended fields, accepts AddNew,
 * SetValue and Delete. Open, Filter, Sort and MoveFirst all rebuild the view and return to the
 * first row.
 */
#include "platform/Recordset.h"

#include <algorithm>

#include "platform/ConnectionString.h"

namespace platform {
namespace {

const char* const kSource = "ADODB.Recordset";

[[noreturn]] void raise(long number) { throw adoError(number, kSource); }

bool isTextType(int type) {
    return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar || type == adLongVarChar ||
           type == adLongVarWChar || type == 8 /* adBSTR */;
}

bool isLongType(int type) { return type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary; }

std::int64_t inRange(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (value < low || value > high) throw vbError(vb::errOverflow);
    return value;
}

// Coerces a value to its column's type before it is stored; Null passes unchanged. With adTinyInt,
// 200 converts but lies outside -128..127 and raises Overflow. Binary columns accept only Bytes.
// Any other type falls through to text, where a short text column with definedSize 5 rejects
// "abcdef".
Variant converted(const Variant& value, const ColumnInfo& column) {
    if (isNull(value)) return value;
    switch (column.type) {
        case adTinyInt: return static_cast<std::int16_t>(inRange(CInt(value), -128, 127));
        case adUnsignedTinyInt: return CByte(value);
        case adSmallInt: return CInt(value);
        case adUnsignedSmallInt: return static_cast<std::int32_t>(inRange(CLng(value), 0, 65535));
        case adInteger: return CLng(value);
        case adUnsignedInt: return inRange(CLngLng(value), 0, 4294967295LL);
        case adBigInt: return CLngLng(value);
        case adSingle:
        case adDouble: return CDbl(value);
        case adCurrency: return CCur(value);
        case adDecimal:
        case adNumeric: return CDec(value);
        case adBoolean: return CBool(value);
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp: return CDate(value);
        case adBinary:
        case adVarBinary:
        case adLongVarBinary:
            if (const auto* bytes = std::get_if<Bytes>(&value)) return *bytes;
            throw vbError(vb::errTypeMismatch);
        default: break;
    }
    std::string text = CStr(value);
    if (isTextType(column.type) && !isLongType(column.type) && column.definedSize > 0 &&
        Len(text) > static_cast<size_t>(column.definedSize)) {
        throw vbError(vb::errOverflow);
    }
    return text;
}

}  // namespace

// ---- Field ------------------------------------------------------------------

const std::string& Field::Name() const { return recordset_->columns_[index_].name; }
int Field::Type() const { return recordset_->columns_[index_].type; }
long Field::DefinedSize() const { return recordset_->columns_[index_].definedSize; }

// Goes through currentRow, so reading at EOF or on a deleted row raises.
Variant Field::Value() const { return recordset_->currentRow().values[index_]; }

void Field::SetValue(const Variant& value) {
    recordset_->requireWritable();
    Recordset::Row& row = recordset_->currentRow();
    // Any Error from the conversion becomes errMultipleStepErrors, and the stored value stays as
    // it was, since the assignment happens only after a successful conversion.
    try {
        row.values[index_] = converted(value, recordset_->columns_[index_]);
    } catch (const Error&) {
        raise(ado::errMultipleStepErrors);
    }
}

// ---- Fields -----------------------------------------------------------------

long Fields::Count() const { return static_cast<long>(recordset_->columns_.size()); }

Field Fields::Item(size_t index) const {
    if (index >= recordset_->columns_.size()) raise(ado::adErrItemNotFound);
    return Field(*recordset_, index);
}

Field Fields::Item(std::string_view name) const { return Field(*recordset_, recordset_->columnIndex(name)); }

// Allowed only while the recordset is closed; a name matching an existing one without regard to
// case is refused. Appending makes the recordset writable once opened, and its columns survive
// Close.
void Fields::Append(const std::string& name, int type, long definedSize) {
    if (recordset_->open_) raise(ado::adErrIllegalOperation);
    for (const ColumnInfo& column : recordset_->columns_) {
        if (equalsIgnoringCase(column.name, name)) raise(ado::adErrObjectInCollection);
    }
    recordset_->columns_.push_back({name, type, definedSize});
    recordset_->inMemory_ = true;
}

// ---- Recordset --------------------------------------------------------------

void Recordset::Open(const std::string& source, Connection& activeConnection, CursorTypeEnum, LockTypeEnum, long) {
    if (open_) raise(ado::adErrObjectOpen);
    ResultSet result = activeConnection.query(source);
    // Previous columns stay as they were when the query returns no columns.
    if (result.columns.empty()) return;  // no result set: ADO leaves the recordset closed
    columns_ = std::move(result.columns);
    rows_.clear();
    rows_.reserve(result.rows.size());
    for (auto& values : result.rows) rows_.push_back({std::move(values), false});
    inMemory_ = false;
    open_ = true;
    filter_.reset();
    sort_.clear();
    rebuildView();
}

// Keeps any appended columns and starts with no rows.
void Recordset::Open() {
    if (open_) raise(ado::adErrObjectOpen);
    rows_.clear();
    inMemory_ = true;
    open_ = true;
    filter_.reset();
    sort_.clear();
    rebuildView();
}

void Recordset::Close() {
    requireOpen();
    open_ = false;
    rows_.clear();
    view_.clear();
    filter_.reset();
    sort_.clear();
    if (!inMemory_) columns_.clear();  // a query's fields go with its rows; appended fields stay
}

bool Recordset::BOF() const {
    requireOpen();
    // True only while the view has no rows; position_ never goes below 0, so an empty view is both
    // BOF and EOF.
    return view_.empty();
}

bool Recordset::EOF() const {
    requireOpen();
    return position_ >= view_.size();
}

void Recordset::MoveNext() {
    requireOpen();
    // Moving from the last row reaches position view_.size(), which is EOF; one more call raises.
    if (position_ >= view_.size()) raise(ado::adErrNoCurrentRecord);
    ++position_;
}

void Recordset::MoveFirst() {
    requireOpen();
    // The rebuild puts rows added by AddNew into filter and sort order and drops deleted rows
    // before returning to row 0.
    rebuildView();
}

long Recordset::RecordCount() const {
    requireOpen();
    // Deleted rows stay in the view until the next rebuild, so they are left out of the count
    // here.
    return static_cast<long>(std::count_if(view_.begin(), view_.end(), [&](size_t i) { return !rows_[i].deleted; }));
}

void Recordset::Filter(std::string_view criteria) {
    requireOpen();
    if (criteria.find_first_not_of(" \t") == std::string_view::npos) {
        filter_.reset();
    } else {
        // A parse error propagates before filter_ is replaced or the view rebuilt.
        filter_ = RecordsetFilter::parse(criteria, columns_);
    }
    rebuildView();
}

void Recordset::Sort(std::string_view fields) {
    requireOpen();
    std::vector<SortKey> keys;
    size_t start = 0;
    // The <= lets the text after the last comma, or the whole string when there is none, be read
    // as an item. "Name DESC, Id" gives Name descending, then Id ascending.
    while (start <= fields.size()) {
        size_t comma = std::min(fields.find(',', start), fields.size());
        std::string_view item = fields.substr(start, comma - start);
        start = comma + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty()) continue;
        bool descending = false;
        // Only a trailing ASC or DESC word is taken as the direction; otherwise the whole item,
        // such as "Last Name", is the column name. An unknown name raises before sort_ changes.
        if (size_t blank = item.rfind(' '); blank != std::string_view::npos) {
            std::string_view direction = item.substr(blank + 1);
            if (equalsIgnoringCase(direction, "DESC") || equalsIgnoringCase(direction, "ASC")) {
                descending = equalsIgnoringCase(direction, "DESC");
                item = item.substr(0, blank);
                while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
            }
        }
        keys.push_back({columnIndex(item), descending});
    }
    sort_ = std::move(keys);
    rebuildView();
}

void Recordset::AddNew() {
    requireWritable();
    // The new row is all Null and goes at the end of the view, unfiltered and unsorted, as the
    // current row.
    rows_.push_back({std::vector<Variant>(columns_.size(), Null{}), false});
    view_.push_back(rows_.size() - 1);
    position_ = view_.size() - 1;
}

void Recordset::Update() { requireWritable(); }

void Recordset::Delete() {
    requireWritable();
    // The row stays in the view, so reading it raises errDeletedRow until the view is rebuilt.
    currentRow().deleted = true;
}

void Recordset::requireOpen() const {
    if (!open_) raise(ado::adErrObjectClosed);
}

void Recordset::requireWritable() const {
    requireOpen();
    if (!inMemory_) raise(ado::adErrFeatureNotAvailable);
}

const Recordset::Row& Recordset::currentRow() const {
    requireOpen();
    if (position_ >= view_.size()) raise(ado::adErrNoCurrentRecord);
    const Row& row = rows_[view_[position_]];
    if (row.deleted) raise(ado::errDeletedRow);
    return row;
}

Recordset::Row& Recordset::currentRow() {
    // Shares the const version's checks for an open recordset, a current record and a deleted row.
    return const_cast<Row&>(static_cast<const Recordset*>(this)->currentRow());
}

size_t Recordset::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (equalsIgnoringCase(columns_[i].name, name)) return i;
    }
    raise(ado::adErrItemNotFound);
}

void Recordset::rebuildView() {
    view_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!rows_[i].deleted && (!filter_ || filter_->matches(rows_[i].values))) view_.push_back(i);
    }
    if (!sort_.empty()) {
        // stable_sort keeps the rows' stored order among equal keys. The first key that differs
        // decides, and a descending key reverses compareValues' sign.
        std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
            for (const SortKey& key : sort_) {
                const Variant& x = rows_[a].values[key.column];
                const Variant& y = rows_[b].values[key.column];
                int order = compareValues(x, y);
                if (order != 0) return key.descending ? order > 0 : order < 0;
            }
            return false;
        });
    }
    position_ = 0;
}

}  // namespace platform
