#pragma once
// The GL state a frame's passes draw with. A host calls the plug-in with
// whatever state its own drawing left: blending would blend the analysis
// fields and an opaque figure's fill, a scissor box or colour mask would cut
// them, culling would drop the clockwise screen quad, a sampler object would
// change every texture's filtering. On construction the guard saves the
// host's values of everything a frame touches or depends on and sets a known
// state; on destruction (or endScope(), after which it is disarmed) it puts
// every saved value back.
#include <array>
#include <cstddef>

#include "gl/GL.h"

namespace ffglex {

class ScopedPassState {
 public:
  // Texture units whose 2D binding and sampler are saved and cleared: every
  // unit a pass of the plug-in may bind.
  static constexpr GLuint kTextureUnits = 16;
  // Capabilities switched off for the passes (listed in the source).
  static constexpr std::size_t kSwitchCount = 12;

  // Saves, then sets: the switches off, every colour channel written, filled
  // polygons, no texture or sampler on units 0 to 15 and unit 0 active, no
  // vertex array, array buffer or pixel-unpack buffer, byte rows aligned to 4.
  // The framebuffers, viewport, program and clear colour stay as they are
  // (the passes set their own); blend factors and equations, the scissor box,
  // cull face and front face are only saved, as they count only while their
  // switch is on.
  ScopedPassState();
  ~ScopedPassState();
  ScopedPassState(const ScopedPassState&) = delete;
  ScopedPassState& operator=(const ScopedPassState&) = delete;
  void endScope();

 private:
  void save();
  void setPassState() const;
  void restore() const;

  std::array<GLboolean, kSwitchCount> switches{};
  GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
  GLint blendEquationRGB = 0, blendEquationAlpha = 0;
  std::array<GLint, 4> scissorBox{};
  GLint cullFaceMode = 0, frontFace = 0;
  std::array<GLboolean, 4> colorMask{};
  std::array<GLint, 2> polygonMode{};
  GLint activeTexture = 0;
  std::array<GLint, kTextureUnits> unitTextures{};
  std::array<GLint, kTextureUnits> unitSamplers{};
  GLint program = 0, vertexArray = 0, arrayBuffer = 0, unpackBuffer = 0;
  GLint unpackAlignment = 0, packAlignment = 0;
  GLint drawFramebuffer = 0, readFramebuffer = 0;
  std::array<GLint, 4> viewport{};
  std::array<GLfloat, 4> clearColour{};
  bool armed = true;
};

}  // namespace ffglex
