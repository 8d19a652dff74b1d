// What the benchmarks share for their figures: the median of repeated runs,
// and the "RESULT <name> <value>" lines that bench/report.py reads.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quelby::bench {

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void result(const std::string& name, double value) { std::printf("RESULT %s %.3f\n", name.c_str(), value); }

}  // namespace quelby::bench
