// Helpers shared by the fuzz targets: the first byte of an input often picks
// which reader runs, the rest is the text it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ml::fuzz {

struct Split {
  uint8_t selector = 0;
  std::string_view rest;
};

inline Split SplitSelector(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  return {data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)};
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace ml::fuzz
