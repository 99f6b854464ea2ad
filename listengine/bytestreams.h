#pragma once

// Where a list is read from and written to: bytes in one pass, nothing more.
// The page hands the engine its bytes through these directly, so that its
// module does without the C++ library's streams and their locales, which
// took a third of it; programs and tests hand it streams (StreamSource,
// StreamSink).

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace kennfix::listengine {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Up to `size` bytes into `buffer`: how many, 0 at the end of the input
    // or once reading failed. Fewer than asked is fine: the engine reads on.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Whether reading failed rather than came to the end.
    virtual bool Failed() const = 0;
};

// Reads until `size` bytes are in `buffer` or the input ends, however few
// bytes each Read hands over: how many.
std::size_t ReadFully(ByteSource& in, char* buffer, std::size_t size);

class ByteSink {
public:
    virtual ~ByteSink() = default;

    // false if the bytes could not be written; nothing is written after that.
    virtual bool Write(std::string_view bytes) = 0;
    // Writes out what the sink holds back; false if that or a write failed.
    virtual bool Flush() = 0;
};

// An istream as a ByteSource: fails when the stream goes bad.
class StreamSource final : public ByteSource {
public:
    explicit StreamSource(std::istream& in) : m_in(in) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    bool Failed() const override;

private:
    std::istream& m_in;
};

// An ostream as a ByteSink.
class StreamSink final : public ByteSink {
public:
    explicit StreamSink(std::ostream& out) : m_out(out) {}
    bool Write(std::string_view bytes) override;
    bool Flush() override;

private:
    std::ostream& m_out;
};

}  // namespace kennfix::listengine
