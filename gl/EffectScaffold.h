#pragma once
// The texts every quick-start program is built from. The main fragment source
// is kPluginPreambleFS (plus kEffectInputFS for effects), then one uniform per
// parameter, then the effect's own code.
namespace ffglex {

// Version line, the output and the standard uniforms of every quick-start plug-in.
extern const char* const kPluginPreambleFS;
// What an effect adds for its one input texture.
extern const char* const kEffectInputFS;
// The vertex shader of an effect: i_uv runs over the visible part of the
// input texture, (0, 0) to maxUV.
extern const char* const kEffectVS;

}  // namespace ffglex
