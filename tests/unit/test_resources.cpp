// The embedded asset table: lookup by id and type, the failure text, and giving back the pages
// of decoded bytes.
#include "platform/process/resources.h"

#include "named_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(EmbeddedResources, LookupReturnsTheBytesUnderTheRequestedHint) {
    auto src = fw::loadEmbeddedResource("../resources/ProggySquare.ttf", 129, "RZ_FONT");
    ASSERT_TRUE(src);
    EXPECT_EQ(src->pathHint(), "../resources/ProggySquare.ttf");
    EXPECT_EQ(src->extension(), "ttf");
    ASSERT_GE(src->size(), 4u);
    // A TrueType file starts with the sfnt version 0x00010000.
    EXPECT_EQ(src->data()[0], 0x00);
    EXPECT_EQ(src->data()[1], 0x01);
}

TEST(EmbeddedResources, MissingEntriesThrowTheExactMessage) {
    struct Case {
        int id;
        const char* type;
        const char* message;
    } cases[] = {
        {999, "RZ_TEX", "Failed to load resource: #999 type: RZ_TEX"},
        {129, "RZ_TEX", "Failed to load resource: #129 type: RZ_TEX"}, // right id, wrong type
        {-1, "RZ_FONT", "Failed to load resource: #-1 type: RZ_FONT"},
    };
    for (const Case& c : cases) {
        try {
            fw::loadEmbeddedResource("x.png", c.id, c.type);
            ADD_FAILURE() << "no exception for #" << c.id << " " << c.type;
        } catch (const fw::ResourceLoadExc& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(EmbeddedResources, ExtensionComesFromTheLastPathComponent) {
    struct Case {
        const char* hint;
        const char* ext;
    } cases[] = {
        {"../resources/a.PNG", "png"}, {"dir.v2/file", ""}, {"noext", ""}, {"a.b/c.wav", "wav"}};
    for (const Case& c : cases)
        EXPECT_EQ(fw::dataSourceFromMemory("", 0, c.hint)->extension(), c.ext) << c.hint;
}

// For each whole page inside [begin, end): whether this process has it mapped now (bit 63 of the
// page's entry in /proc/self/pagemap). Empty where the kernel does not offer that file.
std::vector<bool> mappedPages(const unsigned char* begin, const unsigned char* end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page;
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::vector<bool> mapped;
    for (std::uintptr_t p = first; pagemap >= 0 && p < last; ++p) {
        std::uint64_t entry = 0;
        if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(p * sizeof entry)) !=
            static_cast<ssize_t>(sizeof entry)) {
            mapped.clear();
            break;
        }
        mapped.push_back((entry >> 63) & 1);
    }
    if (pagemap >= 0)
        close(pagemap);
    return mapped;
}

unsigned long sumOf(const fw::DataSource& source) {
    return std::accumulate(source.data(), source.data() + source.size(), 0ul);
}

// The music is decoded once and its embedded megabytes are then given back; a later read must
// still find the same bytes, and bytes that are not embedded (where the advice would zero them)
// must be left alone.
TEST(EmbeddedResources, ReleasedPagesLeaveTheProcessAndReadBackUnchanged) {
    const fw::DataSourceRef clip = fw::loadEmbeddedResource(assets::kBG1Wav);
    const unsigned long sum = sumOf(*clip); // reads, and so maps, every page
    const std::vector<bool> before = mappedPages(clip->data(), clip->data() + clip->size());
    if (before.empty())
        GTEST_SKIP() << "no /proc/self/pagemap to read";
    // Every one of them was just read; the kernel may have reclaimed a few since, not all.
    ASSERT_GT(std::count(before.begin(), before.end(), true), 0);

    fw::releaseResidentPages(*clip);
    const std::vector<bool> after = mappedPages(clip->data(), clip->data() + clip->size());
    EXPECT_EQ(std::count(after.begin(), after.end(), true), 0) << "of " << after.size() << " pages";
    EXPECT_EQ(sumOf(*clip), sum);

    const std::vector<unsigned char> copy(clip->data(), clip->data() + clip->size());
    const fw::DataSourceRef inMemory = fw::dataSourceFromMemory(copy.data(), copy.size(), "a.wav");
    fw::releaseResidentPages(*inMemory);
    EXPECT_EQ(sumOf(*inMemory), sum) << "bytes of the heap were given back as if embedded";
}

} // namespace
