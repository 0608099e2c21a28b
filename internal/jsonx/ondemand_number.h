// A number read from text by simdjson's on-demand reader the way the document
// reader reads it after its repairs (parse_repair.h): its token read as
// ReadNumberToken reads every number token, so that readers that follow text
// without building a document print what the document would.
#pragma once

#include <simdjson.h>

#include <string_view>

#include "internal/jsonx/number_token.h"
#include "internal/jsonx/white_space.h"

namespace ml::jsonx {

// False for what is not a number or what no double holds. The value is read
// by its token alone; the reader skips it when it moves on.
inline bool ReadOnDemandNumber(simdjson::ondemand::value& value, double& out) {
  // The token runs to the next structural character, white space included;
  // anything else after the number stays in it, so that the number fails.
  return ReadNumberToken(TrimWhiteSpace(value.raw_json_token()), out);
}

}  // namespace ml::jsonx
