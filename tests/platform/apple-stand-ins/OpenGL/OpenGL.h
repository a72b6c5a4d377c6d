#pragma once
// Stand-in for macOS's CGL header, for compiling the platform layer's macOS
// branches on a machine without a macOS SDK: only the declarations those
// branches use, as the macOS documentation gives them.
typedef struct _CGLContextObject* CGLContextObj;

#ifdef __cplusplus
extern "C" {
#endif
CGLContextObj CGLGetCurrentContext(void);
#ifdef __cplusplus
}
#endif
