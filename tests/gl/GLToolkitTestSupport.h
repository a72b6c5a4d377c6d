#pragma once
// What the GL toolkit tests share beyond the one headless context: a second,
// unshared context, a way to work in it for a while, the small programs the
// tests draw with, and a single-colour draw into a target.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gl/FullscreenQuad.h"
#include "gl/RenderTarget.h"
#include "gl/ShaderProgram.h"
#include "hostkit/HeadlessContext.h"

namespace gltests {

// A second context that shares nothing with the test binary's main one, made
// on first use and kept for the whole binary.
hostkit::HeadlessContext& otherContext();

// Makes `context` current for its lifetime (none at all for null), then puts
// back whatever was current before.
class ContextSwitch {
 public:
  explicit ContextSwitch(hostkit::HeadlessContext* context);
  ~ContextSwitch();
  ContextSwitch(const ContextSwitch&) = delete;
  ContextSwitch& operator=(const ContextSwitch&) = delete;

 private:
  void* previousDisplay;
  void* previousContext;
};

// Passes position and texture coordinate through, as every pass of the plug-in does.
extern const char* const kPassThroughVS;
// Writes the uniform `colour`.
extern const char* const kColourFS;
// Shows the texture on unit 0 (`picture`) at the quad's coordinate.
extern const char* const kPictureFS;

// A linked kPassThroughVS + kColourFS program made with plain GL calls, as a
// host makes its own; the caller deletes it.
GLuint linkColourProgram();

// Draws `program` over the whole of `target` through a freshly made quad, with
// the uniform `colour` set when given; answers the lower-left texel.
std::array<float, 4> drawAndReadFirstTexel(ffglex::ShaderProgram& program, ffglex::RenderTarget& target);
std::array<float, 4> drawColourAndReadFirstTexel(ffglex::ShaderProgram& program, ffglex::RenderTarget& target,
                                                 const std::array<float, 4>& colour);

// Draws `program` over the whole of `target` with `quad`, whatever state it is in.
void drawThrough(ffglex::FullscreenQuad& quad, ffglex::ShaderProgram& program, ffglex::RenderTarget& target);

// Fills `target` with one colour.
void clearTarget(const ffglex::RenderTarget& target, const std::array<float, 4>& colour);

// Runs `body` with standard output captured and answers what it wrote.
template <class Body>
std::string capturedStdout(Body body) {
  ::testing::internal::CaptureStdout();
  body();
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace gltests
