#pragma once
// The debris state as tests see it: one piece per entry, written straight
// into the newest state set and read back from it.
#include <array>
#include <vector>

#include "gl/ScopedGuards.h"
#include "pipeline/DebrisSystem.h"
#include "tests/support/FloatPicture.h"
#include "tests/support/GLTest.h"

namespace debristest {

using testsupport::Texel;

// One piece as the four stage texels hold it.
struct Piece {
  Texel s0;  // position x, y, velocity x, y
  Texel s1;  // life, gravity, angle, spin
  Texel s2;  // size, phase seed, spawned, life scale
  Texel s3;  // depth z, depth velocity, tilt, tilt speed
};

// Writes the newest set (what the next simulate() or drawPieces() reads);
// pieces beyond `pieces` are dead (all zero).
inline void writePieces(const pipeline::DebrisSystem& debris, const std::vector<Piece>& pieces) {
  std::array<std::vector<float>, pipeline::kDebrisStages> stages;
  for (auto& stage : stages) stage.assign(pipeline::kDebrisPieces * 4, 0.0f);
  for (std::size_t i = 0; i < pieces.size() && i < static_cast<std::size_t>(pipeline::kDebrisPieces); ++i) {
    const Texel* texels[] = {&pieces[i].s0, &pieces[i].s1, &pieces[i].s2, &pieces[i].s3};
    for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
      float* out = &stages[stage][i * 4];
      out[0] = texels[stage]->r;
      out[1] = texels[stage]->g;
      out[2] = texels[stage]->b;
      out[3] = texels[stage]->a;
    }
  }
  for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
    ffglex::Scoped2DTextureBinding binding(debris.newestStage(stage).texture());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pipeline::kDebrisPieces, 1, GL_RGBA, GL_FLOAT, stages[stage].data());
  }
}

// The newest state of every piece.
inline std::vector<Piece> readPieces(const pipeline::DebrisSystem& debris) {
  std::vector<Piece> pieces(pipeline::kDebrisPieces);
  for (int stage = 0; stage < pipeline::kDebrisStages; ++stage) {
    const ffglex::RenderTarget& target = debris.newestStage(stage);
    const std::vector<float> texels =
        testsupport::readFramebufferRGBA32F(target.framebufferName(), target.getWidth(), target.getHeight());
    for (int i = 0; i < pipeline::kDebrisPieces; ++i) {
      Texel* out[] = {&pieces[i].s0, &pieces[i].s1, &pieces[i].s2, &pieces[i].s3};
      *out[stage] = {texels[i * 4], texels[i * 4 + 1], texels[i * 4 + 2], texels[i * 4 + 3]};
    }
  }
  return pieces;
}

}  // namespace debristest
