/*
 * Puts the GLEW start-up rule behind a header that needs no GLEW.
 */
#include "platform/GLLoader.h"

#include "platform/GlewInitRule.h"

namespace platform {

bool loadGLEntryPoints() { return initGlewForCurrentContext(); }

}  // namespace platform
