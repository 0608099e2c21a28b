#include "internal/flags/flag_config.h"

namespace ml::flags {

namespace {
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
}  // namespace

FlagConfig ParseFlagConfig(const FieldTags& tags) {
  FlagConfig config;
  std::string_view flag = tags.flag;
  size_t comma = flag.find(',');
  config.name = std::string(flag.substr(0, comma));
  if (comma != std::string_view::npos) {
    std::string_view rest = flag.substr(comma + 1);
    std::string_view shorthand = Trim(rest.substr(0, rest.find(',')));
    if (shorthand.size() == 1) config.shorthand = std::string(shorthand);
  }
  config.usage = std::string(tags.usage);
  config.defaultVal = std::string(tags.default_value);
  config.envVar = std::string(tags.env);
  config.typ = std::string(tags.type);
  return config;
}

}  // namespace ml::flags
