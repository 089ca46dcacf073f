// gl.h -- the one include for the fixed-function OpenGL API the game and the layer draw with.
#pragma once

// The prototypes of the entry points past GL 1.1 come from glext.h; this only takes effect when
// this header is the first to include GL/gl.h in a file.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
