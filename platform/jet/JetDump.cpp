/*
 * Turns the tagged byte stream of a Jet file's user tables into a JetDatabase, and writes that
 * same stream through DumpWriter. DumpReader walks the stream with a bounds check on every read,
 * so a cut stream raises MalformedDump instead of reading past its end. decodeDump dispatches on
 * each mark: a table header refills a shared list of raw column descriptions, and each row after
 * it is decoded field by field against that list. Each field's file bytes become a Variant, and
 * each column's Jet type becomes an ADO ColumnInfo. DumpWriter buffers output and stops for good
 * at the first failed write.
 */
#include "platform/jet/JetDump.h"

#include <glib.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "platform/Error.h"

namespace platform::jet {

namespace {

// Any other byte where a mark is due makes the stream malformed.
constexpr std::uint8_t kTableMark = 'T';
constexpr std::uint8_t kRowMark = 'R';
constexpr std::uint8_t kEndMark = 'Z';
// readTableHeader rejects a count above this, as it does a count of zero.
constexpr std::size_t kMaxColumns = 255;  // Jet's own limit per table
constexpr int kAdGuid = 72;               // ADO's adGUID, absent from AdoType
// Once the buffer holds this many bytes, put flushes it to the descriptor.
constexpr std::size_t kBufferSize = 1 << 16;

[[noreturn]] void malformed(const std::string& what) { throw MalformedDump("malformed table stream: " + what); }

// Reads the bytes last to first, so the first byte ends up least significant: {0x34, 0x12} gives
// 0x1234. Callers pass at most eight bytes, so nothing is shifted out.
std::uint64_t littleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The views it hands out point into the caller's stream, which must outlive them.
class DumpReader {
public:
    explicit DumpReader(std::string_view stream) : stream_(stream) {}

    bool atEnd() const { return pos_ == stream_.size(); }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(littleEndian(take(2))); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(littleEndian(take(4))); }
    // The u32 length is read first, then take bounds-checks it against what is left.
    std::string_view text() { return take(u32()); }

private:
    std::string_view take(std::size_t size) {
        // Compares against the bytes left, not pos_ + size, so a huge length from a damaged stream
        // cannot wrap around and pass the check.
        if (size > stream_.size() - pos_) malformed("cut short");
        std::string_view bytes = stream_.substr(pos_, size);
        pos_ += size;
        return bytes;
    }

    std::string_view stream_;
    std::size_t pos_ = 0;
};

// A fixed-size value: a field of any other size comes from a damaged row.
std::uint64_t littleEndianValue(std::string_view bytes, std::size_t size) {
    if (bytes.size() != size) malformed("a fixed-size value of " + std::to_string(bytes.size()) + " bytes");
    return littleEndian(bytes);
}

// The eight bytes are reinterpreted as an IEEE double, not converted as an integer.
double doubleValue(std::string_view bytes) { return std::bit_cast<double>(littleEndianValue(bytes, 8)); }

float singleValue(std::string_view bytes) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(littleEndianValue(bytes, 4)));
}

// Validation only: once glib accepts the bytes as UTF-8, they are copied unchanged.
std::string utf8Text(std::string_view bytes) {
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) malformed("text that is not UTF-8");
    return std::string(bytes);
}

// Currency is a count of ten-thousandths.
Decimal currencyValue(std::string_view bytes) {
    // Example: units -125000 gives magnitude 125000, whole part 12 and fraction "5000", so the
    // text is "-12.5000" and makeDecimal makes it "-12.5"; units 5 gives "0.0005".
    auto units = static_cast<std::int64_t>(littleEndianValue(bytes, 8));
    // Negating in unsigned arithmetic keeps the most negative count representable, where negating
    // the signed value would overflow.
    std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string fraction = std::to_string(magnitude % 10000);
    // Pads the remainder to four digits, so 5 ten-thousandths read .0005 and not .5.
    fraction.insert(0, 4 - fraction.size(), '0');
    // Appended piece by piece: GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined.
    std::string text = units < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    text += '.';
    text += fraction;
    return makeDecimal(text);
}

Decimal numericValue(std::string_view bytes) {
    try {
        return makeDecimal(utf8Text(bytes));
    } catch (const Error&) {
        malformed("a decimal number that is no number");
    }
}

DateTime dateTimeValue(std::string_view bytes) {
    try {
        // The file stores a date as a day-number double; an Error from dateFromSerial becomes
        // MalformedDump.
        return dateFromSerial(doubleValue(bytes));
    } catch (const Error&) {
        malformed("a date out of Jet's range");
    }
}

// Codes outside JetType fall through to raw Bytes, as Binary and OleObject do. Integers are cast
// from the unsigned value, so 0xFFFF stored for an Integer decodes to -1. Single is widened to
// double, since Variant has no float.
Variant decodeValue(std::uint8_t type, std::string_view bytes) {
    switch (static_cast<JetType>(type)) {
        // Any nonzero byte counts as true.
        case JetType::Boolean: return littleEndianValue(bytes, 1) != 0;
        case JetType::Byte: return static_cast<std::uint8_t>(littleEndianValue(bytes, 1));
        case JetType::Integer: return static_cast<std::int16_t>(littleEndianValue(bytes, 2));
        case JetType::Long: return static_cast<std::int32_t>(littleEndianValue(bytes, 4));
        case JetType::Currency: return currencyValue(bytes);
        case JetType::Single: return static_cast<double>(singleValue(bytes));
        case JetType::Double: return doubleValue(bytes);
        case JetType::DateTime: return dateTimeValue(bytes);
        case JetType::Text:
        case JetType::Memo:
        case JetType::ReplicationId: return utf8Text(bytes);
        case JetType::Numeric: return numericValue(bytes);
        case JetType::Binary:
        case JetType::OleObject: break;
    }
    return Bytes(bytes.begin(), bytes.end());
}

// Gives the ADO type and defined size Field would report. Unknown codes and Binary become
// adVarBinary with the file's size. Text halves the size, so a 100-byte column holds 50
// characters.
ColumnInfo columnInfo(const DumpColumn& column) {
    const auto size = static_cast<long>(column.size);
    switch (static_cast<JetType>(column.type)) {
        case JetType::Boolean: return {column.name, adBoolean, 2};
        case JetType::Byte: return {column.name, adUnsignedTinyInt, 1};
        case JetType::Integer: return {column.name, adSmallInt, 2};
        case JetType::Long: return {column.name, adInteger, 4};
        case JetType::Currency: return {column.name, adCurrency, 8};
        case JetType::Single: return {column.name, adSingle, 4};
        case JetType::Double: return {column.name, adDouble, 8};
        case JetType::DateTime: return {column.name, adDate, 8};
        case JetType::Text: return {column.name, adVarWChar, size / 2};  // the file counts UCS-2 bytes
        case JetType::Memo: return {column.name, adLongVarWChar, 536870910};
        case JetType::OleObject: return {column.name, adLongVarBinary, 1073741823};
        case JetType::ReplicationId: return {column.name, kAdGuid, 16};
        case JetType::Numeric: return {column.name, adNumeric, 19};
        case JetType::Binary: break;
    }
    return {column.name, adVarBinary, size};
}

// An empty name is rejected; the type code is not checked here, because decodeValue and columnInfo
// both take unknown codes.
DumpColumn readColumn(DumpReader& in) {
    DumpColumn column;
    column.name = utf8Text(in.text());
    column.type = in.u8();
    column.size = in.u32();
    if (column.name.empty()) malformed("a column without a name");
    return column;
}

// Reads exactly one field per column of the current table: mark 0 gives Null, mark 1 a text
// decoded by that column's Jet type, and any other mark is malformed.
std::vector<Variant> readRow(DumpReader& in, const std::vector<DumpColumn>& columns) {
    std::vector<Variant> row;
    row.reserve(columns.size());
    for (const DumpColumn& column : columns) {
        std::uint8_t present = in.u8();
        if (present > 1) malformed("a bad field mark");
        row.push_back(present ? decodeValue(column.type, in.text()) : Variant{Null{}});
    }
    return row;
}

// Clears and refills the shared column list, so the rows that follow decode against this table's
// raw types, while the returned table keeps the ADO ColumnInfo.
JetTable readTableHeader(DumpReader& in, std::vector<DumpColumn>& columns) {
    JetTable table;
    table.name = utf8Text(in.text());
    std::uint16_t columnCount = in.u16();
    if (table.name.empty() || columnCount == 0 || columnCount > kMaxColumns) malformed("a bad table header");
    columns.clear();
    for (std::uint16_t i = 0; i < columnCount; ++i) {
        columns.push_back(readColumn(in));
        table.columns.push_back(columnInfo(columns.back()));
    }
    return table;
}

}  // namespace

// 'Z' ends the stream only as its last byte; a 'Z' followed by more bytes is an unexpected mark.
// An empty stream fails in u8 as cut short, and a row before any table header is malformed.
JetDatabase decodeDump(std::string_view stream) {
    DumpReader in(stream);
    JetDatabase database;
    std::vector<DumpColumn> columns;  // of the table being read
    for (;;) {
        std::uint8_t mark = in.u8();
        if (mark == kEndMark && in.atEnd()) return database;
        if (mark == kTableMark) {
            database.tables.push_back(readTableHeader(in, columns));
        } else if (mark == kRowMark && !database.tables.empty()) {
            database.tables.back().rows.push_back(readRow(in, columns));
        } else {
            malformed("an unexpected mark");
        }
    }
}

// Reserving up front keeps the buffer from reallocating as it grows toward the flush threshold.
DumpWriter::DumpWriter(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

bool DumpWriter::beginTable(std::string_view name, const std::vector<DumpColumn>& columns) {
    putU8(kTableMark);
    putText(name);
    putU16(static_cast<std::uint16_t>(columns.size()));
    for (const DumpColumn& column : columns) {
        putText(column.name);
        putU8(column.type);
        putU32(column.size);
    }
    // The put results are not chained here; failed_ records any failure among them, so one check
    // at the end is enough.
    return !failed_;
}

bool DumpWriter::beginRow() { return putU8(kRowMark); }

bool DumpWriter::nullField() { return putU8(0); }

// The bytes are not written once the mark has failed.
bool DumpWriter::field(std::string_view bytes) { return putU8(1) && putText(bytes); }

// Flushes even a buffer below the threshold, so every byte written so far reaches the descriptor.
bool DumpWriter::finish() { return putU8(kEndMark) && flush(); }

bool DumpWriter::put(const void* data, std::size_t size) {
    if (failed_) return false;
    const char* bytes = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    // One large piece can push the buffer past kBufferSize; the buffer is flushed whenever it has
    // reached the threshold.
    return buffer_.size() < kBufferSize || flush();
}

bool DumpWriter::putU8(std::uint8_t value) { return put(&value, 1); }

bool DumpWriter::putU16(std::uint16_t value) {
    // Low byte first, matching littleEndian on the reading side.
    const unsigned char bytes[] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return put(bytes, sizeof bytes);
}

bool DumpWriter::putU32(std::uint32_t value) {
    const unsigned char bytes[] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return put(bytes, sizeof bytes);
}

bool DumpWriter::putText(std::string_view text) {
    return putU32(static_cast<std::uint32_t>(text.size())) && put(text.data(), text.size());
}

bool DumpWriter::flush() {
    std::size_t written = 0;
    // Retries short writes and writes interrupted by a signal (EINTR); a zero return or any other
    // error sets failed_ for good.
    while (!failed_ && written < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            failed_ = true;
        }
    }
    // The buffer is emptied even after a failure; the unwritten bytes are dropped, and every later
    // call returns false.
    buffer_.clear();
    return !failed_;
}

}  // namespace platform::jet
