// Log lines print an option structure as a record of its fields.
#pragma once

#include <string>

#include "internal/fmtx/describe.h"

namespace ml::flags::test {

template <class Flags>
fmtx::NodePtr DescribeFlags(const Flags& flags) {
  fmtx::StructBuilder builder(Flags::kTypeName);
  // VisitFields only reads the fields here.
  const_cast<Flags&>(flags).VisitFields([&builder](const auto& tags, const auto& field) {
    builder.Add(std::string(tags.name), fmtx::DescribeAny(field));
  });
  return builder.Build();
}

}  // namespace ml::flags::test
