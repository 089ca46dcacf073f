// heap_tuning.cpp -- glibc's trim and mmap thresholds, raised once for the whole process.
#include "platform/process/heap_tuning.h"

// Any C library header defines __GLIBC__ (through <features.h>); tested before one is included,
// it is never set and the tuning compiles to nothing.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace fw {

// Every frame the GL driver allocates and frees upload buffers for each mesh drawn from client
// arrays, and every hit sound decodes into a fresh buffer. With glibc's defaults, large blocks
// come straight from mmap and the top of the heap is trimmed once 128 KB lie free there, so the
// same memory is page-faulted in again and again: on this machine a frame of 400 outlined
// pellets took 30 to 300 ms that way against about 12 ms with the memory kept, and a hit sound
// 250 us against 15 us. Setting a threshold turns glibc's own adaptive tuning off, so both are
// set together. Up to the trim threshold of freed memory stays resident.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)done;
#endif
}

} // namespace fw
