/*
 * Splits the flag tag into long name and shorthand and copies the other tags into strings the
 * result owns, so it does not depend on the tags' storage.
 */
#include "internal/flags/flag_config.h"

#include "internal/fmtx/trim.h"

namespace ml::flags {

FlagConfig ParseFlagConfig(const FieldTags& tags) {
  FlagConfig config;
  std::string_view flag = tags.flag;
  size_t comma = flag.find(',');
  config.name = std::string(flag.substr(0, comma));
  if (comma != std::string_view::npos) {
    std::string_view rest = flag.substr(comma + 1);
    // For "node-id,n" the rest is "n"; for "node-id,n,x" the second find cuts off ",x" first.
    std::string_view shorthand = fmtx::TrimSpace(rest.substr(0, rest.find(',')));
    if (shorthand.size() == 1) config.shorthand = std::string(shorthand);
  }
  config.usage = std::string(tags.usage);
  config.defaultVal = std::string(tags.default_value);
  config.envVar = std::string(tags.env);
  config.typ = std::string(tags.type);
  return config;
}

}  // namespace ml::flags
