// Definition files may be written in YAML: read into the same generic values
// as JSON, and written so that reading them back gives those values again.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::definitionfiles {

// Plain scalars carry their YAML type (null, boolean, number); quoted ones are
// always text. A document that is empty reads as null.
Result<jsonx::Value> ParseYAML(std::string_view text);

// Every text double-quoted, so that no name or script is ever read back as a
// number, a boolean or null.
Result<std::string> WriteYAML(const jsonx::Value& value);

}  // namespace ml::definitionfiles
