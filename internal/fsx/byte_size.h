// Sizes in bytes as people write them in options and read them in messages:
// 1024, 512KiB, 64MiB, 1GiB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::fsx {

// A whole number with an optional unit: B, KiB, MiB, GiB, TiB (powers of 1024)
// or KB, MB, GB, TB (powers of 1000); units compare without regard to case
// and may follow a blank. Refuses negative numbers, fractions and sizes
// beyond 64 bits.
Result<uint64_t> ParseByteSize(std::string_view text);

// The largest binary unit that divides the size: "1MiB", "1GiB"; otherwise
// "1500 bytes".
std::string FormatByteSize(uint64_t bytes);

}  // namespace ml::fsx
