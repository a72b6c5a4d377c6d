#pragma once
// The ten debris materials: how pieces of each one move, collide, look and
// light up. Row r is the "Material" option r + 2 ("Fragment" .. "Digital").
#include <array>
#include <cstddef>

namespace pipeline {

struct DebrisMaterial {
  float mG;         // gravity; [0, 0.5) selects a light float, below 0 rises
  float mTau;       // drag time constant (s) of a middle-sized piece
  float mInherit;   // share of the body's velocity given at birth
  float mPop;       // outward push at birth
  float mSpin;      // spin rate scale
  float mFlutA;     // flutter amplitude
  float mFlutW;     // flutter angular frequency
  float mStretch;   // stretch along the motion
  float mExpand;    // growth over the life
  float mTwinkle;   // twinkle depth
  float mAdditive;  // self-lit share of the gas shape
  float mLife;      // life time (s)
  float mSizeMin;   // smallest typical size (picture heights)
  float mSizeMax;   // largest typical size
  float mSpawn;     // birth rate factor
  float mDrip;      // drips allowed when above 0
  float mQuant;     // pixel-grid snapping when above 0.5
  float mTurb;      // turbulence
  int mShape;       // 0 fragment .. 8 pixel
  float mSizeBy;    // violent moves make bigger (> 0) or smaller (< 0) pieces
  float mRest;      // restitution
  float mFric;      // friction
  float mCollide;   // collision strength (times "Collide")
};

constexpr std::size_t kDebrisMaterialCount = 10;
extern const std::array<DebrisMaterial, kDebrisMaterialCount> debrisMaterials;

// Each float of a row with the uniform name it is sent under; mShape is the
// one integer and goes on its own.
struct DebrisMaterialField {
  const char* name;
  float DebrisMaterial::*value;
};
constexpr std::size_t kDebrisMaterialFloatCount = 22;
extern const std::array<DebrisMaterialField, kDebrisMaterialFloatCount> debrisMaterialFloats;

// The row for a "Material" option (already rounded): options 2..11 are rows
// 0..9, anything else ("Auto" and below) is `autoMaterial`; clamped to 0..9.
int debrisMaterialRow(int materialOption, int autoMaterial);

}  // namespace pipeline
