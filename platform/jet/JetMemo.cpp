/*
 * Turns a row's memo texts into the 12-byte memo fields the row stores. placeMemos decides which
 * memos stay inline and which move out. LongValues::store writes the ones that move out as rows on
 * the table's long-value pages through RowPages, reserving every row before filling any.
 */
#include "JetMemo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace jetwriter {
namespace {

constexpr std::size_t kChainLinkSize = 4;
constexpr std::size_t kChainChunkSize = kMaxRowSize - kChainLinkSize;

Bytes memoField(std::size_t length, MemoStorage storage, std::uint32_t pointer) {
    Bytes field(kMemoHeaderSize);
    // The length goes in the low 24 bits and the storage kind in the top byte; the page pointer
    // stays zero for inline memos.
    put32(field, 0, static_cast<std::uint32_t>(length) | std::uint32_t{storage} << 24);
    put32(field, 4, pointer);
    return field;
}

}  // namespace

Bytes LongValues::store(const Bytes& text) {
    if (text.size() <= kMaxRowSize) {
        const std::uint32_t pointer = rows_.reserve(text.size());
        rows_.fill(pointer, text);
        return memoField(text.size(), kMemoOneLongValueRow, pointer);
    }
    std::vector<std::uint32_t> links;
    // Every link is reserved before any is filled, so each row can carry the pointer of the next.
    // A 10000-byte text gives chunks of 4076, 4076 and 1848 bytes and rows of 4080, 4080 and 1852,
    // and the last row points at 0.
    for (std::size_t from = 0; from < text.size(); from += kChainChunkSize)
        links.push_back(rows_.reserve(kChainLinkSize + std::min(kChainChunkSize, text.size() - from)));
    for (std::size_t i = 0; i < links.size(); ++i) {
        Bytes row;
        append32(row, i + 1 < links.size() ? links[i + 1] : 0);
        const auto from = text.begin() + static_cast<std::ptrdiff_t>(i * kChainChunkSize);
        row.insert(row.end(), from, from + static_cast<std::ptrdiff_t>(std::min(kChainChunkSize, text.size() - i * kChainChunkSize)));
        rows_.fill(links[i], std::move(row));
    }
    return memoField(text.size(), kMemoLongValueChain, links.front());
}

void placeMemos(const TableLayout& layout, std::vector<StoredValue>& fields, LongValues& longValues) {
    std::vector<std::size_t> memos;
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        if (layout.columns[i].code == kMemoCode && fields[i].present) memos.push_back(i);
    // Longest first, with equal lengths keeping column order, so the fewest memos leave the row.
    std::ranges::stable_sort(memos, std::greater{}, [&](std::size_t i) { return fields[i].data.size(); });

    std::size_t size = rowSize(layout, fields) + kMemoHeaderSize * memos.size();
    std::size_t movedOut = 0;
    // A memo that moves out still leaves its 12-byte header in the row, so only its text's size is
    // subtracted.
    for (; size > kMaxRowSize && movedOut < memos.size(); ++movedOut) size -= fields[memos[movedOut]].data.size();
    if (size > kMaxRowSize)
        throw std::runtime_error("the row takes " + std::to_string(size) + " bytes; a row holds at most " +
                                 std::to_string(kMaxRowSize));

    for (std::size_t k = 0; k < memos.size(); ++k) {
        Bytes& data = fields[memos[k]].data;
        if (k < movedOut) {
            data = longValues.store(data);
        } else {
            Bytes field = memoField(data.size(), kMemoInline, 0);
            append(field, data);
            data = std::move(field);
        }
    }
}

}  // namespace jetwriter
