// tinyobj_instrumented.cpp -- tinyobjloader's parser compiled into the OBJ fuzz target from the
// same header as the shared library, so the parser itself carries the target's coverage and
// sanitizer instrumentation (the executable's copy takes precedence over the library's).
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
