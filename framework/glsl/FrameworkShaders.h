#pragma once
// The framework's shader texts, each kept as a readable file beside this one
// (glsl/<name>.glsl) and embedded byte for byte at build time.

extern const char kCommonFS[];     // shared library: coordinates, hashes, mask access, relief, physics helpers
extern const char kSafeMathFS[];   // overloads that keep pow/sqrt/log/atan/normalize/smoothstep finite
extern const char kMainDeclsFS[];  // names the framework injects into an effect's main program
extern const char kMainWrapFS[];   // the framework main around the effect's own code
extern const char kPreDeclsFS[];
extern const char kStateDeclsFS[];
extern const char kPreMainFS[];
extern const char kStateMainFS[];
