// fuzz_input.h -- what the fuzz targets share: fuzz bytes read as a stream of small numbers, and
// the check that ends a run on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Reads the input front to back; once it is used up every read gives 0, so a script simply ends
// with zeros rather than needing a length of its own.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }
    // A number below `bound` (which must not be 0).
    unsigned below(unsigned bound) { return byte() % bound; }
    bool flag() { return (byte() & 1) != 0; }

    // A 32-bit value that often sits on an edge: the ends of a 16-bit range, the signed and
    // unsigned limits, the hat angles; or any value at all.
    std::uint32_t edgy32() {
        static const std::uint32_t kEdges[] = {0,     1,     4500,       9000,       18000,
                                               27000, 35999, 32767,      32768,      65534,
                                               65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const std::uint8_t how = byte();
        if (how < 96)
            return kEdges[how % (sizeof(kEdges) / sizeof(kEdges[0]))];
        if (how < 192)
            return u16();
        return u32();
    }

    // Up to `maxLength` bytes, stopping early at a zero byte, which ends the text.
    std::string text(std::size_t maxLength) {
        std::string out;
        const std::size_t length = below(static_cast<unsigned>(maxLength + 1));
        for (std::size_t i = 0; i < length; ++i) {
            const char c = static_cast<char>(byte());
            if (c == 0)
                break;
            out += c;
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Ends the run the way a crash does, so libFuzzer keeps the input and a replay test fails.
[[noreturn]] inline void fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
    std::fprintf(stderr, "%s:%d: fuzz invariant broken: %s%s%s\n", file, line, condition,
                 detail.empty() ? "" : " -- ", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz

// `detail` is only built when the check fails.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                                \
    } while (0)
