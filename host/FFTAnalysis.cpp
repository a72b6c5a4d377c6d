/*
 * Reduces a spectrum to mean levels, replacing the previous ones on each update.
 */
#include "host/FFTAnalysis.h"

namespace {

float meanOf(const std::vector<float>& bins, std::size_t begin, std::size_t end) {
  if (end <= begin) return 0.0f;
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) sum += bins[i];
  return static_cast<float>(sum / static_cast<double>(end - begin));
}

}  // namespace

void FFTAnalysis::Update(const std::vector<float>& bins) {
  const std::size_t n = bins.size();
  level = meanOf(bins, 0, n);
  // With 8 bins the thirds cover bins 0-1, 2-4 and 5-7. A single bin counts only as high; the
  // empty thirds give 0.
  lowLevel = meanOf(bins, 0, n / 3);
  midLevel = meanOf(bins, n / 3, 2 * n / 3);
  highLevel = meanOf(bins, 2 * n / 3, n);
}
