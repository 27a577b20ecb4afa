// The isolated reader's own guards: the time limit on the parsing process and
// the provider-side checks of the table stream it sends back.

// GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined in
// optimised builds; this file builds many such texts, so the false positive is
// silenced here rather than each concatenation rewritten.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Error.h"
#include "platform/jet/JetDump.h"
#include "platform/jet/JetIsolatedReader.h"

namespace {

namespace fs = std::filesystem;
using platform::jet::decodeDump;
using platform::jet::MalformedDump;

// A parser that never returns: libmdb blocks opening a FIFO that nobody writes.
TEST(JetIsolatedReader, GivesUpOnAParserThatHangs) {
    std::string folder = (fs::temp_directory_path() / "jetreader-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string fifo = folder + "/EstBDs.mdb";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    platform::jet::ReadLimits limits;
    limits.timeLimit = std::chrono::milliseconds(300);
    try {
        platform::jet::readJetFileIsolated(fifo, limits);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Description(), "Unrecognized database format '" + fifo + "'.");
    }
    fs::remove_all(folder);
}

std::string u16(unsigned value) { return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)}; }

std::string u32(std::uint32_t value) { return u16(value & 0xffff) + u16(value >> 16); }

std::string text(const std::string& bytes) { return u32(static_cast<std::uint32_t>(bytes.size())) + bytes; }

// One table "t" with one Long column "n".
std::string longTable() { return "T" + text("t") + u16(1) + text("n") + "\x04" + u32(4); }

TEST(JetDumpDecoding, BuildsTablesFromAWellFormedStream) {
    platform::jet::JetDatabase database =
        decodeDump(longTable() + "R\x01" + text(u32(0xfffffff9)) + "R" + std::string(1, '\0') + "Z");
    ASSERT_EQ(database.tables.size(), 1u);
    ASSERT_EQ(database.tables[0].rows.size(), 2u);
    EXPECT_EQ(database.tables[0].rows[0][0], platform::Variant(std::int32_t{-7}));
    EXPECT_TRUE(platform::isNull(database.tables[0].rows[1][0]));
}

TEST(JetDumpDecoding, RefusesStreamsThatDoNotAddUp) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no end mark", longTable()},
        {"cut inside a value", longTable() + "R\x01" + u32(4) + "ab"},
        {"a length past the end", longTable() + "R\x01" + u32(0xffffffff) + "Z"},
        {"a Long of three bytes", longTable() + "R\x01" + text("abc") + "Z"},
        {"a row before any table", "R\x01" + text("abcd") + "Z"},
        {"an unknown mark", longTable() + "Q"},
        {"bytes after the end", longTable() + "ZZ"},
        {"a table without columns", "T" + text("t") + u16(0) + "Z"},
        {"a name that is not UTF-8", "T" + text("\xff\xfe") + u16(1) + text("n") + "\x04" + u32(4) + "Z"},
        {"a date out of range", "T" + text("t") + u16(1) + text("d") + "\x08" + u32(8) + "R\x01" +
                                    text(std::string("\0\0\0\0\0\0\xf0\x7f", 8)) + "Z"},
    };
    for (const auto& [what, stream] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(decodeDump(stream), MalformedDump);
    }
}

}  // namespace
