/*
 * Builds a Jet 4 file page by page in memory. PageFile hands out page numbers in order and takes
 * each page's bytes later. RowPages packs one owner's rows onto data pages it reserves there and
 * writes them out only on render. The free functions produce page 0, usage-map rows and chained
 * table-definition pages. PageFile::bytes throws on any page never filled, so every reservation
 * must be matched by a render or fillTableDefinition before the file is taken.
 */
#include "JetPages.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace jetwriter {
namespace {

constexpr std::size_t kPageHeaderSize = 8;  // type, 0x01, free space u16, next page / owner u32

// Page 0 hides bytes 0x18..0x97 under RC4 with a fixed key; readers decrypt them before reading
// the code page, the page-encryption key and the sort order that live there.
constexpr std::size_t kHiddenStart = 0x18;
constexpr std::size_t kHiddenSize = 128;
constexpr std::array<std::uint8_t, 4> kHeaderKey{0xC7, 0xDA, 0x39, 0x6B};

// Standard RC4: key scheduling over the fixed key, then the keystream XORed over the range, so the
// same call both hides the bytes and reveals them.
void rc4(Bytes& data, std::size_t start, std::size_t size) {
    std::array<std::uint8_t, 256> state{};
    for (std::size_t i = 0; i < state.size(); ++i) state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < state.size(); ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + kHeaderKey[i % kHeaderKey.size()]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (std::size_t k = start; k < start + size; ++k) {
        a = static_cast<std::uint8_t>(a + 1);
        b = static_cast<std::uint8_t>(b + state[a]);
        std::swap(state[a], state[b]);
        data[k] ^= state[static_cast<std::uint8_t>(state[a] + state[b])];
    }
}

// Bits count from the least significant bit of each byte: bit 10 sets bit 2 of the byte at at + 1.
void setBit(Bytes& bitmap, std::size_t at, std::size_t bit) {
    bitmap[at + bit / 8] = static_cast<std::uint8_t>(bitmap[at + bit / 8] | 1u << (bit % 8));
}

Bytes inlineUsageMap(const std::vector<std::uint32_t>& pages) {
    Bytes map(kUsageMapSize);
    const std::uint32_t start = pages.empty() ? 0 : pages.front();
    put32(map, 1, start);
    // Bit 0 at byte 5 stands for the start page. usageMap sends here only lists spanning fewer
    // than 472 pages, which fit the 59 bytes that follow. An empty list gets start 0 and no bits.
    for (const std::uint32_t page : pages) setBit(map, 5, page - start);
    return map;
}

Bytes pagedUsageMap(const std::vector<std::uint32_t>& pages, PageFile& file) {
    std::vector<Bytes> bitmaps(kMapPageSlots);
    for (const std::uint32_t page : pages) {
        // Each map page covers 32736 pages and the row has room for 15 such pages: page 40000
        // lands in slot 1 as bit 7264.
        const std::size_t slot = page / kMapPagePages;
        if (slot >= kMapPageSlots) throw std::runtime_error("the database is too large for a table usage map");
        Bytes& bitmap = bitmaps[slot];
        if (bitmap.empty()) {
            bitmap.resize(kPageSize);
            put8(bitmap, 0, kUsageMapPage);
            put8(bitmap, 1, 0x01);
        }
        setBit(bitmap, 4, page % kMapPagePages);
    }
    Bytes map(kUsageMapSize);
    put8(map, 0, 0x01);
    for (std::size_t slot = 0; slot < kMapPageSlots; ++slot) {
        if (bitmaps[slot].empty()) continue;
        // Map pages are reserved only for slots that hold a page, and are appended at the end of
        // the file.
        const std::uint32_t mapPage = file.reserve();
        file.fill(mapPage, std::move(bitmaps[slot]));
        put32(map, 1 + 4 * slot, mapPage);
    }
    return map;
}

}  // namespace

std::uint32_t PageFile::reserve() {
    // 2 GB of 4096-byte pages allows 524288 pages.
    if (pages_.size() >= kMaxPages) throw std::runtime_error("the database would be larger than Jet's 2 GB");
    pages_.emplace_back();
    return static_cast<std::uint32_t>(pages_.size() - 1);
}

void PageFile::fill(std::uint32_t page, Bytes content) {
    if (content.size() != kPageSize) throw std::logic_error("a page must be exactly one page long");
    pages_.at(page) = std::move(content);
}

Bytes PageFile::bytes() const {
    Bytes all;
    all.reserve(pages_.size() * kPageSize);
    for (const Bytes& page : pages_) {
        if (page.empty()) throw std::logic_error("page " + std::to_string(&page - pages_.data()) + " was never filled");
        append(all, page);
    }
    return all;
}

bool RowPages::hasRoom(const Page& page, std::size_t size) {
    // Each row costs its own bytes plus a 2-byte offset entry. A 4080-byte row exactly fills an
    // empty page: 14 + 2 + 4080 = 4096.
    return page.rows.size() < kMaxRowsPerPage && page.used + 2 + size <= kPageSize;
}

std::uint32_t RowPages::reserve(std::size_t size) {
    if (size > kMaxRowSize) throw std::logic_error("a row longer than a page");
    // Only the last page is tried, so a row never goes back onto an earlier page that still has
    // space.
    if (pages_.empty() || !hasRoom(pages_.back(), size)) pages_.push_back(Page{file_.reserve(), {}, kDataPageHeaderSize});
    Page& page = pages_.back();
    page.rows.emplace_back(size);
    page.used += 2 + size;
    return pageRow(page.number, page.rows.size() - 1);
}

void RowPages::fill(std::uint32_t pointer, Bytes row) {
    const auto page = std::ranges::find(pages_, pointer >> 8, &Page::number);
    if (page == pages_.end()) throw std::logic_error("a row filled on a page that was never reserved");
    // The low byte of the pointer is the row index on the page; the bits above it are the page
    // number.
    Bytes& slot = page->rows.at(pointer & 0xFF);
    if (row.size() != slot.size()) throw std::logic_error("a row filled with another size than it was reserved with");
    slot = std::move(row);
}

// Rows are stored from the end of the page downwards; the offsets table after the header
// gives each row's start, and a row ends where the one before it starts.
void RowPages::render(std::uint32_t owner) const {
    for (const Page& page : pages_) {
        Bytes content(kPageSize);
        put8(content, 0, kDataPage);
        put8(content, 1, 0x01);
        put16(content, 2, static_cast<std::uint16_t>(kPageSize - page.used));
        put32(content, 4, owner);
        put16(content, kRowCountOffset, static_cast<std::uint16_t>(page.rows.size()));
        std::size_t end = kPageSize;
        for (std::size_t i = 0; i < page.rows.size(); ++i) {
            const Bytes& row = page.rows[i];
            // The first row ends at the page end: rows of 100 and 50 bytes start at 3996 and 3946.
            end -= row.size();
            std::ranges::copy(row, content.begin() + static_cast<std::ptrdiff_t>(end));
            put16(content, kDataPageHeaderSize + 2 * i, static_cast<std::uint16_t>(end));
        }
        file_.fill(page.number, std::move(content));
    }
}

std::vector<std::uint32_t> RowPages::pages() const {
    std::vector<std::uint32_t> numbers;
    for (const Page& page : pages_) numbers.push_back(page.number);
    return numbers;
}

std::vector<std::uint32_t> RowPages::pagesWithRoomFor(std::size_t size) const {
    std::vector<std::uint32_t> numbers;
    for (const Page& page : pages_)
        if (hasRoom(page, size)) numbers.push_back(page.number);
    return numbers;
}

Bytes databaseDefinitionPage() {
    constexpr std::uint8_t kJet4 = 0x01;
    constexpr std::uint16_t kCodePage = 1252;
    constexpr std::uint16_t kGeneralSortOrder = 0x409;
    Bytes page(kPageSize);
    // Byte 0 stays zero, the database page type.
    put8(page, 1, 0x01);
    const std::string magic = "Standard Jet DB";
    std::ranges::copy(magic, page.begin() + 4);
    put8(page, 0x14, kJet4);
    put16(page, 0x3C, kCodePage);
    put32(page, 0x3E, 0);  // page-encryption key: none
    put16(page, 0x6E, kGeneralSortOrder);
    // This must follow the writes above, since the code page, the key and the sort order all lie
    // inside the hidden range.
    rc4(page, kHiddenStart, kHiddenSize);
    return page;
}

Bytes usageMap(const std::vector<std::uint32_t>& pages, PageFile& file) {
    // A span under 472 pages fits the row's own bitmap; an empty list also takes the inline form.
    if (pages.empty() || pages.back() - pages.front() < kInlineMapPages) return inlineUsageMap(pages);
    return pagedUsageMap(pages, file);
}

std::size_t tableDefinitionPageCount(std::size_t definitionSize) {
    const std::size_t perPage = kPageSize - kPageHeaderSize;
    // Rounds up the bytes after the 8-byte header over 4088 bytes per page: a 5000-byte definition
    // needs (4992 + 4087) / 4088 = 2 pages.
    return (definitionSize - kPageHeaderSize + perPage - 1) / perPage;
}

void fillTableDefinition(PageFile& file, const std::vector<std::uint32_t>& pages, const Bytes& definition) {
    const std::size_t perPage = kPageSize - kPageHeaderSize;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto from = definition.begin() + static_cast<std::ptrdiff_t>(kPageHeaderSize + i * perPage);
        const auto to = definition.begin() +
                        static_cast<std::ptrdiff_t>(std::min(definition.size(), kPageHeaderSize + (i + 1) * perPage));
        Bytes content(kPageSize);
        put8(content, 0, kTableDefinitionPage);
        put8(content, 1, 0x01);
        // The free space is whatever this chunk leaves of the 4088 bytes after the header. Each
        // page points at the next one, and the last points at 0.
        put16(content, 2, static_cast<std::uint16_t>(kPageSize - kPageHeaderSize - static_cast<std::size_t>(to - from)));
        put32(content, 4, i + 1 < pages.size() ? pages[i + 1] : 0);
        std::copy(from, to, content.begin() + kPageHeaderSize);
        file.fill(pages[i], std::move(content));
    }
}

}  // namespace jetwriter
