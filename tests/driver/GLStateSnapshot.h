#pragma once
// The checks that a frame left the host's GL state as the host had it, on the
// host kit's snapshot: its own framebuffers, viewport, blend/depth settings
// and program, and no texture on any of the first 16 units; or, for a host
// that left all sorts of state on, every piece as it was.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/GLStateSnapshot.h"

namespace drivertest {

using GLStateSnapshot = hostkit::GLStateSnapshot;

inline std::vector<double> pieceValues(const GLStateSnapshot& snapshot, const std::string& name) {
  const hostkit::GLStatePiece* piece = snapshot.find(name);
  return piece ? piece->values : std::vector<double>{};
}

inline void expectSameHostState(const GLStateSnapshot& before, const GLStateSnapshot& after, const std::string& when) {
  SCOPED_TRACE(when);
  for (const char* name :
       {"draw framebuffer", "read framebuffer", "viewport", "program", "blend", "blend src RGB", "blend dst RGB",
        "blend src alpha", "blend dst alpha", "blend equation RGB", "depth test", "depth mask", "depth func"}) {
    ASSERT_NE(before.find(name), nullptr) << name;
    EXPECT_EQ(pieceValues(after, name), pieceValues(before, name)) << name;
  }
  for (int unit = 0; unit < 16; ++unit) {
    const std::string name = "2D texture on unit " + std::to_string(unit);
    EXPECT_EQ(pieceValues(after, name), std::vector<double>{0.0}) << name;
  }
}

// Every piece as the host had it, its program included.
inline void expectEveryPieceAsTheHostHadIt(const GLStateSnapshot& before, const GLStateSnapshot& after,
                                           const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(pieceValues(after, "program"), pieceValues(before, "program"));
  for (const std::string& difference : hostkit::describeDifferences(before, after)) ADD_FAILURE() << difference;
}

// A host with its own habits: a read framebuffer apart from the draw one, a
// viewport inset by a few pixels, blending on with separate factors, unusual
// depth settings and some other unit active.
inline void setHostHabits(GLuint drawFramebuffer, GLuint readFramebuffer, int width, int height) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  glViewport(2, 1, width - 4, height - 2);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GEQUAL);
  glActiveTexture(GL_TEXTURE7);
}

// Back to GL's defaults for the next test on the shared context.
inline void clearHostHabits() {
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace drivertest
