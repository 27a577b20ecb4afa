#pragma once
// Constants of the Jet 4 file format and little-endian byte helpers.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jetwriter {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kPageSize = 4096;
// Page pointers inside rows are (page << 8 | row), so at most 2^24 pages; Jet itself stops at 2 GB.
constexpr std::size_t kMaxPages = (std::size_t{2} << 30) / kPageSize;

enum PageType : std::uint8_t { kDatabasePage = 0x00, kDataPage = 0x01, kTableDefinitionPage = 0x02, kUsageMapPage = 0x05 };

// Data pages: type, 0x01, free space u16, owner u32, unknown u32, row count u16, then one u16 offset per row.
constexpr std::size_t kDataPageHeaderSize = 14;
constexpr std::size_t kRowCountOffset = 12;
constexpr std::size_t kMaxRowsPerPage = 255;  // row numbers are one byte in page pointers
constexpr std::size_t kMaxRowSize = kPageSize - kDataPageHeaderSize - 2;
// Long-value (memo) pages carry the word "LVAL" where data pages name their table definition page.
constexpr std::uint32_t kLongValueOwner = 'L' | 'V' << 8 | 'A' << 16 | std::uint32_t{'L'} << 24;

enum TypeCode : std::uint8_t {
    kBoolCode = 0x01,
    kByteCode = 0x02,
    kIntegerCode = 0x03,
    kLongCode = 0x04,
    kDoubleCode = 0x07,
    kDateTimeCode = 0x08,
    kTextCode = 0x0A,
    kOleCode = 0x0B,
    kMemoCode = 0x0C,
};

// A memo column in a row: length (24 bits) and storage kind (8 bits), page pointer, 4 unused bytes.
constexpr std::size_t kMemoHeaderSize = 12;
enum MemoStorage : std::uint8_t { kMemoInline = 0x80, kMemoOneLongValueRow = 0x40, kMemoLongValueChain = 0x00 };
constexpr std::size_t kMaxMemoBytes = (std::size_t{1} << 24) - 1;

// Table usage maps are 64-byte rows: type 0 holds a bitmap after a start page; type 1 lists
// pages of type 0x05, each a bitmap of (page size - 4) * 8 pages.
constexpr std::size_t kUsageMapSize = 64;
constexpr std::size_t kInlineMapPages = (kUsageMapSize - 5) * 8;
constexpr std::size_t kMapPagePages = (kPageSize - 4) * 8;
constexpr std::size_t kMapPageSlots = (kUsageMapSize - 1) / 4;

inline std::uint32_t pageRow(std::uint32_t page, std::size_t row) { return page << 8 | static_cast<std::uint32_t>(row); }

inline void put8(Bytes& b, std::size_t at, std::uint8_t v) { b.at(at) = v; }
inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    put8(b, at, static_cast<std::uint8_t>(v));
    put8(b, at + 1, static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void put64(Bytes& b, std::size_t at, std::uint64_t v) {
    put32(b, at, static_cast<std::uint32_t>(v));
    put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}
inline void putDouble(Bytes& b, std::size_t at, double v) { put64(b, at, std::bit_cast<std::uint64_t>(v)); }

inline void append16(Bytes& b, std::uint16_t v) {
    b.resize(b.size() + 2);
    put16(b, b.size() - 2, v);
}
inline void append32(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, v);
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

}  // namespace jetwriter
