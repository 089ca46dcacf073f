// The heap keeps freed blocks for reuse once the tuning is in effect.
#include "platform/process/heap_tuning.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)

struct HeldBlock {
    const char* what;
    std::size_t bytes;
};

// glibc's defaults send every block above 128 KiB to mmap and unmap it on free, and trim the
// heap's top once 128 KiB lie free there. Both sizes are above those defaults; the larger is of
// the order of the driver's upload buffers for a frame full of pellets.
const HeldBlock kBlocks[] = {
    {"just above the default thresholds", 256 << 10},
    {"a frame's worth of upload buffers", 16 << 20},
};

TEST(HeapTuning, FreedLargeBlocksStayInTheHeap) {
    fw::keepFreedMemoryForReuse();
    for (const HeldBlock& c : kBlocks) {
        SCOPED_TRACE(c.what);
        const struct mallinfo2 before = mallinfo2();
        void* volatile block = std::malloc(c.bytes);
        ASSERT_NE(block, nullptr);
        const struct mallinfo2 held = mallinfo2();
        std::free(block);
        const struct mallinfo2 after = mallinfo2();

        // Taken from the heap, not mapped on its own...
        EXPECT_EQ(held.hblkhd, before.hblkhd)
            << "the block was mapped on its own: " << held.hblkhd - before.hblkhd << " bytes";
        // ...and still there, free, once it is given back.
        EXPECT_GE(after.arena, held.arena) << "the heap was trimmed on free";
        EXPECT_GE(after.fordblks, c.bytes)
            << "only " << after.fordblks << " free bytes are left in the heap";
    }
}

#else

TEST(HeapTuning, FreedLargeBlocksStayInTheHeap) {
    GTEST_SKIP() << "the tuning is for glibc's allocator, which this build does not use";
}

#endif

} // namespace
