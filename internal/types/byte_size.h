// A size in bytes as an option value: 1024, 512KiB, 64MiB, 1GiB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/fsx/byte_size.h"

namespace ml::types {

class ByteSize {
 public:
  ByteSize() = default;
  explicit ByteSize(uint64_t bytes) : bytes_(bytes) {}

  Status Set(std::string_view text) {
    ML_ASSIGN_OR_RETURN(bytes_, fsx::ParseByteSize(text));
    return Status::Ok();
  }
  std::string String() const { return fsx::FormatByteSize(bytes_); }
  std::string Type() const { return "size"; }
  uint64_t Get() const { return bytes_; }

 private:
  uint64_t bytes_ = 0;
};

}  // namespace ml::types
