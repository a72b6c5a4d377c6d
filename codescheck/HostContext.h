#pragma once
// The OpenGL 4.1 core context a host of this platform makes for its plug-ins.
#if defined(_WIN32)
#include "codescheck/WglContext.h"
#else
#include "codescheck/EglContext.h"
#endif

namespace codescheck {

#if defined(_WIN32)
using HostContext = WglContext;
#else
using HostContext = EglContext;
#endif

}  // namespace codescheck
