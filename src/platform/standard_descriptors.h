// standard_descriptors.h -- descriptors 0, 1 and 2 made safe to use before anything else opens.
#pragma once

namespace fw {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, leaving open ones alone.
// Call it first, before anything opens a file or a connection: a program started with one of
// them closed would otherwise get, say, its X connection as descriptor 2, and every line meant
// for stderr would go into that connection. Without a /dev/null to open it changes nothing.
void openStandardDescriptors();

} // namespace fw
