// Machine words bound for 32-bit model fields and query values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/types/int.h"
#include "internal/types/value.h"

namespace ml::types {

bool FitsInt32(Int value);

// Adds the issue of an option whose value, or one of whose values, does not
// fit a 32-bit field: cutting it would send another ID than the one given, so
// it is refused before anything is sent. Absent and unset values fit.
void CheckFitsInt32(std::string_view option, const std::optional<Int>& value, std::vector<std::string>& issues);
void CheckFitsInt32(std::string_view option, const Value<Int>& value, std::vector<std::string>& issues);
void CheckFitsInt32(std::string_view option, const Value<std::vector<Int>>& values, std::vector<std::string>& issues);

// For values that were checked.
inline int32_t ToInt32(Int value) { return static_cast<int32_t>(value); }
std::vector<int32_t> ToInt32(const std::vector<Int>& values);

}  // namespace ml::types
