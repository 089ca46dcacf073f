// console.h -- the debug console stream.
#pragma once

#include <ostream>

namespace fw {

// A text stream made on first use; what is written reaches stderr whenever it is flushed.
std::ostream& debugConsole();

} // namespace fw
