#pragma once
// The OpenGL entry points: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0
// (WebGL 2) from the toolchain's own headers in the browser build. The renderer keeps to
// what both have; shader sources are written for 3.30 and translated by BuildGlProgram.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
