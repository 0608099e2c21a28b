// The process-wide settings the pre-run fills once and later steps read.
#pragma once

#include <string>
#include <vector>

#include "internal/enums/formatter_type.h"
#include "internal/types/secret_string.h"

namespace ml::cmd {

struct GlobalSettings {
  int verbosity = 0;
  std::string environment = "prod";
  enums::FormatterType output_format = enums::FormatterType(enums::FormatterType::kTable);
  std::vector<std::string> output_fields = {"."};
  types::SecretString api_token;
};

GlobalSettings& Settings();
// Back to the initial values (tests).
void ResetSettings();

enums::FormatterType GetConfigFormatterType();
std::vector<std::string> GetConfigOutputFields();

}  // namespace ml::cmd
