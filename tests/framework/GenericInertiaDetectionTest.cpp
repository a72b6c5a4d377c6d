// The wrapper applies inertia only to effects that do not read the physics
// field themselves, and the motion pass runs every frame only for effects
// that read the motion field; both checks are plain, case-sensitive byte
// searches.
#include <gtest/gtest.h>

#include <ostream>

#include "framework/ShaderAssembly.h"

namespace {

struct DetectionCase {
  const char* code;
  bool generic;
};

const DetectionCase kDetectionCases[] = {
    {"", true},
    {"void main() { fragColor = srcPM(uv); }", true},
    {"uniform float Inertia; float k = Inertia;", true},  // the parameter uniform does not count
    {"float INERTIA = 1.0;", true},
    {"vec2 bodyvel = vec2(0.0);", true},
    {"vec2 v = bodyVel(uv);", false},
    {"vec2 v = bodyVelP(P);", false},
    {"vec2 d = inertiaD(uv);", false},
    {"vec2 d = inertiaP(P);", false},
    {"// no inertia here, just a comment\n", false},
    {"float myinertiaScale;", false},  // no token boundaries
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class GenericInertiaDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(GenericInertiaDetection, FollowsTheByteSearch) {
  EXPECT_EQ(fxassembly::DetectGenericInertia(GetParam().code), GetParam().generic) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Cases, GenericInertiaDetection, ::testing::ValuesIn(kDetectionCases));

struct MotionUseCase {
  const char* code;
  bool reads;
};

const MotionUseCase kMotionUseCases[] = {
    {"", false},
    {"void main() { fragColor = srcPM(uv); }", false},
    {"uniform float Motion; float m = Motion;", false},  // the parameter uniform does not count
    {"float MOTIONAT = 1.0;", false},
    {"vec4 m = motionAt(uv);", true},
    {"vec4 m = texture(motionField, uv);", true},
    {"// motionAt is not called, only named\n", true},
};

void PrintTo(const MotionUseCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class MotionFieldUseDetection : public ::testing::TestWithParam<MotionUseCase> {};

TEST_P(MotionFieldUseDetection, FollowsTheByteSearch) {
  EXPECT_EQ(fxassembly::DetectMotionFieldUse(GetParam().code), GetParam().reads) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Cases, MotionFieldUseDetection, ::testing::ValuesIn(kMotionUseCases));

}  // namespace
