#pragma once
// The pages of a Jet 4 file: the file as numbered pages, rows laid on data pages,
// the database definition page and table usage maps.

#include <cstdint>
#include <vector>

#include "JetFormat.h"

namespace jetwriter {

// The whole file as numbered pages, handed out in order and filled in any order.
class PageFile {
public:
    std::uint32_t reserve();  // the number of a new page at the end of the file
    void fill(std::uint32_t page, Bytes content);
    Bytes bytes() const;

private:
    std::vector<Bytes> pages_;
};

// Rows of one owner on data pages of their own. Rows are reserved first, which fixes where they
// live, and filled later, so that rows can point at rows reserved after them.
class RowPages {
public:
    explicit RowPages(PageFile& file) : file_(file) {}

    std::uint32_t reserve(std::size_t size);  // the row's page pointer (page << 8 | row)
    void fill(std::uint32_t pointer, Bytes row);
    void render(std::uint32_t owner) const;  // writes the pages into the file

    std::vector<std::uint32_t> pages() const;
    // The pages that still have room for another row of this size.
    std::vector<std::uint32_t> pagesWithRoomFor(std::size_t size) const;

private:
    struct Page {
        std::uint32_t number = 0;
        std::vector<Bytes> rows;
        std::size_t used = kDataPageHeaderSize;
    };
    static bool hasRoom(const Page& page, std::size_t size);

    PageFile& file_;
    std::vector<Page> pages_;
};

// Page 0: format version Jet 4, no database password, no page encryption, general sort order.
Bytes databaseDefinitionPage();

// The usage-map row that lists these pages (ascending). Pages that span more than the row's own
// bitmap holds are listed on usage-map pages, which this adds to the file.
Bytes usageMap(const std::vector<std::uint32_t>& pages, PageFile& file);

// Lays a table definition (laid out as if one long page, its first 8 bytes left for the page header)
// on the given pages, chained through their next-page fields.
void fillTableDefinition(PageFile& file, const std::vector<std::uint32_t>& pages, const Bytes& definition);
std::size_t tableDefinitionPageCount(std::size_t definitionSize);

}  // namespace jetwriter
