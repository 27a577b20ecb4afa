#pragma once
// The byte stream in which the process that parses a Jet file hands its user
// tables to the provider. The provider trusts nothing in it: a stream that
// breaks off or does not add up is an unreadable file.
//
//   stream := table* 'Z'
//   table  := 'T' text(name) u16(column count) column* row*
//   column := text(name) u8(Jet type) u32(size in the file)
//   row    := 'R' field{column count}
//   field  := u8(0) | u8(1) text(value)      -- 0 is Null
//   text   := u32(length) bytes               -- little-endian integers
//
// Field values: Text/Memo/Numeric/ReplicationID as UTF-8 text, Yes/No as one byte
// 0/1, every other type as the bytes the file stores.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jet/JetDatabase.h"

namespace platform::jet {

// Column type codes of the Jet file format.
enum class JetType : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    OleObject = 0x0b,
    Memo = 0x0c,
    ReplicationId = 0x0f,
    Numeric = 0x10,
};

struct DumpColumn {
    std::string name;
    std::uint8_t type = 0;
    std::uint32_t size = 0;
};

// Writes the stream to a file descriptor, buffered. Every call returns false
// once a write has failed.
class DumpWriter {
public:
    explicit DumpWriter(int fd);

    bool beginTable(std::string_view name, const std::vector<DumpColumn>& columns);
    bool beginRow();
    bool nullField();
    bool field(std::string_view bytes);
    bool finish();  // writes the end mark and flushes

private:
    bool put(const void* data, std::size_t size);
    bool putU8(std::uint8_t value);
    bool putU16(std::uint16_t value);
    bool putU32(std::uint32_t value);
    bool putText(std::string_view text);
    bool flush();

    int fd_;
    bool failed_ = false;
    std::vector<char> buffer_;
};

struct MalformedDump : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the tables of a complete stream. Throws MalformedDump when the stream
// is cut short, malformed or holds a value its column type cannot hold.
JetDatabase decodeDump(std::string_view stream);

}  // namespace platform::jet
