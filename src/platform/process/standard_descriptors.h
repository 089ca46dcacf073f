// standard_descriptors.h -- descriptors 0, 1 and 2 made safe to use before anything else opens,
// and safe to write to after their reader has gone.
#pragma once

namespace fw {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, leaving open ones alone.
// Call it first, before anything opens a file or a connection: a program started with one of
// them closed would otherwise get, say, its X connection as descriptor 2, and every line meant
// for stderr would go into that connection. Without a /dev/null to open it changes nothing.
void openStandardDescriptors();

// Makes a write to a pipe or socket whose reader has gone fail with EPIPE instead of ending the
// process. A launcher that reads the first lines of the game's output and closes the pipe must not
// take the game down with it; the failed line is simply lost.
void ignoreBrokenPipes();

} // namespace fw
