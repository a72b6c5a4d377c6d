#pragma once
// The one way plug-in code reaches OpenGL: every entry point beyond 1.1 comes
// through GLEW, loaded once per process when the first instance is created.
#include <GL/glew.h>
