/*
 * Keeps one settings object, built on first call; a reset assigns over it, so references stay
 * valid.
 */
#include "cmd/settings.h"

namespace ml::cmd {

GlobalSettings& Settings() {
  static GlobalSettings settings;
  return settings;
}

void ResetSettings() { Settings() = GlobalSettings(); }

enums::FormatterType GetConfigFormatterType() { return Settings().output_format; }

std::vector<std::string> GetConfigOutputFields() { return Settings().output_fields; }

}  // namespace ml::cmd
