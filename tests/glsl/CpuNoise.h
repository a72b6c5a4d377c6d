#pragma once
// The library's hashes and noise computed on the CPU in 32-bit floats, step by
// step as the shaders compute them, to check the GPU results against.
#include <array>

namespace glsltest {

float cpuHash11(float p);
float cpuHash21(float x, float y);
std::array<float, 2> cpuHash22(float x, float y);
std::array<float, 3> cpuHash32(float x, float y);
float cpuValueNoise(float x, float y);
float cpuFbm2(float x, float y);
float cpuSimplexNoise(float x, float y, float z);
float cpuFbm3(float x, float y, float z);

}  // namespace glsltest
