/*
 * Gives the GL tests one headless context, shared by the whole test process, along with helpers
 * that upload textures and read framebuffers back as floats. The first `SetUp` creates the context
 * and later ones only make it current again, so the helpers need `SetUp` to have succeeded.
 */
#include "tests/support/GLTest.h"

#include <memory>
#include <string>

#include "hostkit/HeadlessContext.h"

namespace testsupport {
namespace {

hostkit::HeadlessContext* sharedContext(std::string* error) {
  // The initialiser runs once, so a failed creation is kept as null and not tried again for each
  // test.
  static std::unique_ptr<hostkit::HeadlessContext> context = [&] {
    auto made = hostkit::HeadlessContext::create(error);
    // The context must be current before the GL functions are loaded.
    if (made && made->makeCurrent() && hostkit::HeadlessContext::loadHostGL(error)) return made;
    return std::unique_ptr<hostkit::HeadlessContext>();
  }();
  return context.get();
}

GLuint makeTexture(int width, int height, GLenum internalFormat, GLenum type, const void* data) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, type, data);
  // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace

void GLTest::SetUp() {
  std::string error;
  hostkit::HeadlessContext* context = sharedContext(&error);
  ASSERT_NE(context, nullptr) << "no headless GL context: " << error;
  ASSERT_TRUE(context->makeCurrent());
}

GLuint makeTextureRGBA32F(int width, int height, const std::vector<float>& texels) {
  // A null pointer allocates the storage without filling it, so an empty vector gives undefined
  // texels.
  return makeTexture(width, height, GL_RGBA32F, GL_FLOAT, texels.empty() ? nullptr : texels.data());
}

GLuint makeTextureRGBA8(int width, int height, const std::vector<unsigned char>& texels) {
  return makeTexture(width, height, GL_RGBA8, GL_UNSIGNED_BYTE, texels.empty() ? nullptr : texels.data());
}

std::vector<float> readFramebufferRGBA32F(GLuint framebuffer, int width, int height) {
  std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return pixels;
}

}  // namespace testsupport
