/*
 * Supplies the textures and framebuffer for drawing a plug-in frame and inspects the result. The
 * create method makes the GL objects, and the other methods work on their names until release
 * deletes them. For a frame, the figure may be placed anew, then bindAndClear prepares the output,
 * the plug-in draws, and the binding, the GL error and the pixels are read. The binding has to be
 * read first, because reading pixels binds the output framebuffer again.
 */
#include "codescheck/HostFrame.h"

#include "codescheck/HostGl.h"
#include "codescheck/Report.h"

namespace codescheck {

namespace {

// Framebuffer objects (OpenGL 3.0): opengl32.dll does not export them, so every platform looks them up.
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kFramebufferBinding = 0x8CA6;

// A pointer stays null when the lookup finds nothing, which create checks before using them.
// APIENTRY gives the calling convention GL uses on the platform.
struct FramebufferFunctions {
  void(APIENTRY* genFramebuffers)(GLsizei, GLuint*) = nullptr;
  void(APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
  void(APIENTRY* bindFramebuffer)(GLenum, GLuint) = nullptr;
  void(APIENTRY* framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
  GLenum(APIENTRY* checkFramebufferStatus)(GLenum) = nullptr;
};

const FramebufferFunctions& framebufferFunctions() {
  // The lookup runs once, on the first call, and its result is kept until the process ends, nulls
  // included. A GL context must therefore be current by then.
  static const FramebufferFunctions functions = [] {
    FramebufferFunctions found;
    lookUpGl(found.genFramebuffers, "glGenFramebuffers");
    lookUpGl(found.deleteFramebuffers, "glDeleteFramebuffers");
    lookUpGl(found.bindFramebuffer, "glBindFramebuffer");
    lookUpGl(found.framebufferTexture2D, "glFramebufferTexture2D");
    lookUpGl(found.checkFramebufferStatus, "glCheckFramebufferStatus");
    return found;
  }();
  return functions;
}

// Magenta, which the plug-in's output has no reason to hold.
constexpr unsigned char kCanary[4] = {255, 0, 255, 255};

// A light, opaque ellipse on a transparent background: a figure for the
// plug-in to outline. Texture rows run from the bottom up.
std::vector<unsigned char> figurePixels(std::uint32_t width, std::uint32_t height, float centreX, float centreY) {
  std::vector<unsigned char> pixels(std::size_t{width} * height * 4, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Samples at the pixel's centre: in a 160-pixel row, x = 0 lies at 0.5 / 160 = 0.003125.
      const float dx = (x + 0.5f) / width - centreX;
      // The centre is given from the top but row 0 is the bottom one, hence the flip: with 90
      // rows, y = 0 becomes about 0.994, close to the lower edge.
      const float dy = 1.0f - (y + 0.5f) / height - centreY;
      // The divisors are the squared half axes, 0.3 of the width and 0.4 of the height. At 160 by
      // 90 that is 48 by 36 pixels. Parts beyond the frame are simply not visited.
      if (dx * dx / 0.09f + dy * dy / 0.16f > 1.0f) continue;
      unsigned char* pixel = &pixels[(std::size_t{y} * width + x) * 4];
      pixel[0] = 220;
      pixel[1] = 200;
      pixel[2] = 180;
      pixel[3] = 255;
    }
  }
  return pixels;
}

// Null pixels allocate the storage and leave its contents undefined; for the output that does no
// harm, as bindAndClear fills it before a frame.
GLuint makeTexture(std::uint32_t width, std::uint32_t height, const void* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The texture has a single level. GL's default minifying filter expects mipmaps, and without
  // them the texture would be incomplete and couldn't be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

}  // namespace

bool HostFrame::create(std::uint32_t frameWidth, std::uint32_t frameHeight, std::string* error) {
  const FramebufferFunctions& gl = framebufferFunctions();
  // Tested before any object is made, so this return has nothing to clean up.
  if (!gl.genFramebuffers || !gl.deleteFramebuffers || !gl.bindFramebuffer || !gl.framebufferTexture2D ||
      !gl.checkFramebufferStatus) {
    *error = "the context offers no framebuffer objects";
    return false;
  }
  width = frameWidth;
  height = frameHeight;
  inputName = makeTexture(width, height, figurePixels(width, height, 0.5f, 0.5f).data());
  outputName = makeTexture(width, height, nullptr);
  gl.genFramebuffers(1, &framebufferName);
  gl.bindFramebuffer(kFramebuffer, framebufferName);
  gl.framebufferTexture2D(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, outputName, 0);
  // Applies to the framebuffer bound at this moment, so it has to precede the unbinding on the
  // next line.
  const GLenum status = gl.checkFramebufferStatus(kFramebuffer);
  gl.bindFramebuffer(kFramebuffer, 0);
  if (status != kFramebufferComplete) {
    *error = "the output framebuffer is incomplete (" + hexNumber(status, 4) + ")";
    release();
    return false;
  }
  return true;
}

// Zero marks a name as not held, which makes a repeated call or one after a partial create
// harmless. A non-zero framebuffer name also implies that create found the functions, so the
// pointer used here isn't null.
void HostFrame::release() {
  if (framebufferName) {
    framebufferFunctions().deleteFramebuffers(1, &framebufferName);
    framebufferName = 0;
  }
  for (std::uint32_t* name : {&inputName, &outputName}) {
    if (*name) {
      glDeleteTextures(1, name);
      *name = 0;
    }
  }
}

// Uploads the whole picture, background included, so nothing of the former figure remains. The
// texture keeps its name and size, and names already handed to the plug-in stay valid.
void HostFrame::placeFigure(float centreX, float centreY) const {
  glBindTexture(GL_TEXTURE_2D, inputName);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                  GL_UNSIGNED_BYTE, figurePixels(width, height, centreX, centreY).data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

void HostFrame::bindAndClear() const {
  framebufferFunctions().bindFramebuffer(kFramebuffer, framebufferName);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  // The canary's channels are only 0 and 255, which become exactly 0.0 and 1.0 and come back as
  // the same bytes. The exact comparison in pixelsDrawn relies on that.
  glClearColor(kCanary[0] / 255.0f, kCanary[1] / 255.0f, kCanary[2] / 255.0f, kCanary[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::uint32_t HostFrame::boundFramebuffer() const {
  GLint name = 0;
  glGetIntegerv(kFramebufferBinding, &name);
  return static_cast<std::uint32_t>(name);
}

std::vector<unsigned char> HostFrame::readPixels() const {
  std::vector<unsigned char> pixels(std::size_t{width} * height * 4);
  framebufferFunctions().bindFramebuffer(kFramebuffer, framebufferName);
  // Rows are packed without padding, matching the buffer of width * height * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  return pixels;
}

// One differing channel is enough to count a pixel. A pixel drawn in exactly the canary's colour
// can't be told from an untouched one.
std::size_t HostFrame::pixelsDrawn() const {
  const std::vector<unsigned char> pixels = readPixels();
  std::size_t drawn = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] != kCanary[0] || pixels[i + 1] != kCanary[1] || pixels[i + 2] != kCanary[2] ||
        pixels[i + 3] != kCanary[3]) {
      ++drawn;
    }
  }
  return drawn;
}

std::string HostFrame::glErrorText() const {
  // Reading an error also clears it, so a second call doesn't repeat the same one.
  const GLenum error = glGetError();
  return error == GL_NO_ERROR ? "none" : hexNumber(error, 4);
}

}  // namespace codescheck
