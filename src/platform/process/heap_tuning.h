// heap_tuning.h -- how the process keeps freed memory for reuse.
#pragma once

namespace fw {

// Makes the allocator keep freed memory for the next frame instead of handing it back to the
// kernel at once. Idempotent; the window and the sound loader call it before their first work.
void keepFreedMemoryForReuse();

} // namespace fw
