// The platform's machine word: the "integer" of option structures and request
// records (test IDs, node IDs, division IDs, ...).
#pragma once

#include <cstdint>
#include <type_traits>

namespace ml::types {

// 64 bits wide, yet a type apart from int64_t, so that the text form of a
// Value can name the machine word ("int") apart from the 64-bit model integer
// ("int64") and the 32-bit one ("int32").
using Int = long long;

static_assert(sizeof(Int) == sizeof(int64_t), "the machine word is 64 bits wide");
static_assert(!std::is_same_v<Int, int64_t> && !std::is_same_v<Int, int32_t>,
              "the machine word must stay a type of its own");

}  // namespace ml::types
