// embedded_table.h -- the table of assets that the build links into the executable.
#pragma once

#include <cstddef>

namespace fw {

struct EmbeddedEntry {
    const char* type;           // resource type string, e.g. "RZ_TEX"
    int id;                     // resource id
    const char* pathHint;       // "../resources/NAME", picks the decoder by its extension
    const unsigned char* begin; // first byte
    const unsigned char* end;   // one past the last byte
};

// Defined by the generated file of the resources object library that the executable links.
extern const EmbeddedEntry embeddedEntries[];
extern const std::size_t embeddedEntryCount;

} // namespace fw
