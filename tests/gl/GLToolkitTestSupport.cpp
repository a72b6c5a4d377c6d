/*
 * Supplies the second context, the shaders and the drawing steps that the GL tests share. The
 * drawing helpers build on one another: drawColourAndReadFirstTexel sets the uniform and hands
 * over to drawAndReadFirstTexel, which makes a temporary quad and passes it to drawThrough. They
 * work on whichever context is current, so the program and target have to belong to it.
 * ContextSwitch changes that context for a scope, for instance to the one from otherContext.
 */
#include "tests/gl/GLToolkitTestSupport.h"

#include <EGL/egl.h>

#include <cstdlib>
#include <memory>

#include "gl/ScopedGuards.h"
#include "tests/support/GLTest.h"

namespace gltests {

hostkit::HeadlessContext& otherContext() {
  // The initialiser runs once, on first use. A failure is reported there, but a reference still
  // has to be returned, so the null case below ends the whole binary.
  static std::unique_ptr<hostkit::HeadlessContext> context = [] {
    std::string error;
    auto made = hostkit::HeadlessContext::create(&error);
    if (!made) ADD_FAILURE() << "no second headless context: " << error;
    return made;
  }();
  if (!context) std::abort();
  return *context;
}

// The initialisers record the current display and context before the body changes them; reading
// them later would save the new context instead.
ContextSwitch::ContextSwitch(hostkit::HeadlessContext* context)
    : previousDisplay(eglGetCurrentDisplay()), previousContext(eglGetCurrentContext()) {
  if (context) {
    EXPECT_TRUE(context->makeCurrent());
  } else {
    hostkit::HeadlessContext::releaseCurrent();
  }
}

ContextSwitch::~ContextSwitch() {
  // With no earlier context there is no valid display to pass to eglMakeCurrent either, so this
  // case is handled by releasing.
  if (previousContext == EGL_NO_CONTEXT) {
    hostkit::HeadlessContext::releaseCurrent();
    return;
  }
  // Only the display and the context were recorded, so the context becomes current again without a
  // draw or read surface.
  eglMakeCurrent(static_cast<EGLDisplay>(previousDisplay), EGL_NO_SURFACE, EGL_NO_SURFACE,
                 static_cast<EGLContext>(previousContext));
}

// The layout qualifiers fix position at attribute 0 and texture coordinate at 1. linkColourProgram
// sets no locations of its own and relies on them.
const char* const kPassThroughVS = R"(#version 410 core
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 uv;
void main() {
  uv = vUV;
  gl_Position = vPosition;
}
)";

const char* const kColourFS = R"(#version 410 core
uniform vec4 colour;
out vec4 fragColour;
void main() { fragColour = colour; }
)";

const char* const kPictureFS = R"(#version 410 core
uniform sampler2D picture;
in vec2 uv;
out vec4 fragColour;
void main() { fragColour = texture(picture, uv); }
)";

void drawThrough(ffglex::FullscreenQuad& quad, ffglex::ShaderProgram& program, ffglex::RenderTarget& target) {
  ffglex::ScopedFramebufferBinding framebuffer(target.framebufferName());
  // The viewport doesn't follow the framebuffer binding, so it is set to the target's size on each
  // draw. It keeps that size after the return.
  glViewport(0, 0, target.getWidth(), target.getHeight());
  ffglex::ScopedProgramUse use(program.programId());
  quad.draw();
}

void clearTarget(const ffglex::RenderTarget& target, const std::array<float, 4>& colour) {
  ffglex::ScopedFramebufferBinding framebuffer(target.framebufferName());
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::array<float, 4> drawColourAndReadFirstTexel(ffglex::ShaderProgram& program, ffglex::RenderTarget& target,
                                                 const std::array<float, 4>& colour) {
  {
    // The program needs to be in use only while the uniform is set; the value stays in the program
    // object, and drawThrough binds the program again for the draw.
    ffglex::ScopedProgramUse use(program.programId());
    program.setVec4("colour", colour[0], colour[1], colour[2], colour[3]);
  }
  return drawAndReadFirstTexel(program, target);
}

std::array<float, 4> drawAndReadFirstTexel(ffglex::ShaderProgram& program, ffglex::RenderTarget& target) {
  ffglex::FullscreenQuad quad;
  EXPECT_TRUE(quad.create());
  drawThrough(quad, program, target);
  quad.release();
  const std::vector<float> texels =
      testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight());
  // The first four floats are the lower-left texel, so the target must have been allocated with at
  // least one texel.
  return {texels[0], texels[1], texels[2], texels[3]};
}

GLuint linkColourProgram() {
  const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
  const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(vertex, 1, &kPassThroughVS, nullptr);
  glShaderSource(fragment, 1, &kColourFS, nullptr);
  glCompileShader(vertex);
  glCompileShader(fragment);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A shader that is still attached is only marked for deletion. Both go away with the program, so
  // the caller has just one name to delete.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
}

}  // namespace gltests
