// fuzz_image_decoder.cpp -- arbitrary bytes through loadImageSource under a picture's path hint:
// a picture that decodes, or ImageIoExc; anything else escapes and is a finding.
//
// The PNG decoder is not instrumented, so libFuzzer cannot see which mutations reach further
// into it; and almost every mutation of a PNG breaks a chunk's checksum, which the decoder
// rejects first. So a PNG input is decoded twice: as it is, and with every checksum made right,
// which takes the mutated headers and chunks into the decoding proper.
#include "fuzz/fuzz_input.h"
#include "platform/draw/image.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The chunks' CRCs set to match their type and data; false when all matched already.
bool repairChecksums(std::vector<std::uint8_t>* png) {
    bool changed = false;
    std::uint8_t* bytes = png->data();
    const std::size_t size = png->size();
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = bigEndian(bytes + at);
        if (length > size - at - 12)
            break;
        const std::uint32_t crc = SDL_crc32(0, bytes + at + 4, std::size_t(length) + 4);
        std::uint8_t* stored = bytes + at + 8 + length;
        if (bigEndian(stored) != crc) {
            for (int i = 0; i < 4; ++i)
                stored[i] = std::uint8_t(crc >> (24 - 8 * i));
            changed = true;
        }
        at += std::size_t(length) + 12;
    }
    return changed;
}

void decode(const std::uint8_t* data, std::size_t size) {
    // The game names every embedded picture *.png; SDL_image still goes by the bytes' signature.
    const fw::DataSourceRef source = fw::dataSourceFromMemory(data, size, "fuzz.png");
    try {
        const fw::ImageSourceRef image = fw::loadImageSource(source);
        FUZZ_CHECK(image != nullptr, "a null picture without a throw");
        const std::size_t expected =
            std::size_t(image->getWidth()) * std::size_t(image->getHeight()) * 4;
        FUZZ_CHECK(image->getWidth() >= 0 && image->getHeight() >= 0 &&
                       image->getPixels().size() == expected,
                   std::to_string(image->getWidth()) + " by " + std::to_string(image->getHeight()) +
                       " with " + std::to_string(image->getPixels().size()) + " bytes");
        // Every byte is read, so a short pixel copy shows up under the sanitizers.
        unsigned sum = 0;
        for (std::uint8_t byte : image->getPixels())
            sum += byte;
        if (image->getWidth() > 0 && image->getHeight() > 0)
            sum += image->pixel(image->getWidth() - 1, image->getHeight() - 1)[3];
        volatile unsigned sink = sum;
        (void)sink;
    } catch (const fw::ImageIoExc&) {
    } catch (const std::bad_alloc&) {
        // A header may claim more pixels than memory holds.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    if (size >= sizeof(kPngSignature) &&
        std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0) {
        std::vector<std::uint8_t> repaired(data, data + size);
        if (repairChecksums(&repaired))
            decode(repaired.data(), repaired.size());
    }
    return 0;
}
