#pragma once
// The parameter values the frame driver reads, taken once at the top of each
// frame. An effect may lack any of them; each then reads its fallback. The
// table below is the one place that names them.
#include <cstddef>
#include <limits>

namespace pipeline {

struct FrameParams {
  float maskSource = 0.0f;  // 0 alpha, 1 luma key
  float scope = 1.0f;       // below 0.5: the whole frame is the figure
  float lumaKey = 0.12f;
  float edgeSmooth = 0.8f;
  float motionMode = 0.0f;
  float motion = 1.0f;
  float revealSens = 0.6f;
  float revealDecay = 0.92f;
  float motionSens = 0.5f;
  float motionDecay = 0.9f;
  float inertia = 1.0f;
  float renderScale = 0.0f;  // 0 Auto, 1 Full, 2 75%, 3 50%
  float debris = 0.0f;       // amount; 0.001 or less is off
  float material = 0.0f;     // 0 None, 1 Auto, 2.. the material rows
  float collide = 1.0f;
  float ground = 1.0f;
  // The main program's optional looks; with each off its code is skipped.
  float mix = 1.0f;
  float studio3D = 0.0f;
  float volume3D = 0.0f;
  // Seconds between echo captures; NaN when the effect has no "Delay".
  float echoDelay = std::numeric_limits<float>::quiet_NaN();
};

struct FrameParamRow {
  const char* name;
  float FrameParams::*value;
  float fallback;
};

inline constexpr FrameParamRow kFrameParamRows[] = {
    {"Mask_Source", &FrameParams::maskSource, 0.0f},
    // A missing "Scope" counts as Person.
    {"Scope", &FrameParams::scope, 1.0f},
    {"Luma_Key", &FrameParams::lumaKey, 0.12f},
    {"Edge_Smooth", &FrameParams::edgeSmooth, 0.8f},
    {"Motion_Mode", &FrameParams::motionMode, 0.0f},
    {"Motion", &FrameParams::motion, 1.0f},
    // The reveal history and the motion field read the same two parameters
    // with different fallbacks on purpose: each pass was tuned on its own
    // (the reveal trail a little more sensitive and longer).
    {"Motion_Sens", &FrameParams::revealSens, 0.6f},
    {"Motion_Decay", &FrameParams::revealDecay, 0.92f},
    {"Motion_Sens", &FrameParams::motionSens, 0.5f},
    {"Motion_Decay", &FrameParams::motionDecay, 0.9f},
    {"Inertia", &FrameParams::inertia, 1.0f},
    {"Render_Scale", &FrameParams::renderScale, 0.0f},
    {"Debris", &FrameParams::debris, 0.0f},
    {"Material", &FrameParams::material, 0.0f},
    {"Collide", &FrameParams::collide, 1.0f},
    {"Ground", &FrameParams::ground, 1.0f},
    {"Mix", &FrameParams::mix, 1.0f},
    {"Studio_3D", &FrameParams::studio3D, 0.0f},
    {"Volume_3D", &FrameParams::volume3D, 0.0f},
    // Without it the echo history captures at the effect's own interval.
    {"Delay", &FrameParams::echoDelay, std::numeric_limits<float>::quiet_NaN()},
};

constexpr std::size_t kFrameParamCount = sizeof(kFrameParamRows) / sizeof(kFrameParamRows[0]);

}  // namespace pipeline
