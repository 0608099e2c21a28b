// Request records are logged whole at debug and trace level; the passwords
// and passphrases they may carry must not reach the log.
#pragma once

#include "internal/fmtx/describe.h"

namespace ml::redact {

// A copy of the described value in which every record field with a sensitive
// name (redact.h: any letter case, whole name only) shows "[SECRET]" instead.
fmtx::NodePtr MaskSecrets(const fmtx::NodePtr& node);

template <class T>
fmtx::NodePtr DescribeMasked(const T& value) {
  return MaskSecrets(fmtx::DescribeAny(value));
}

}  // namespace ml::redact
