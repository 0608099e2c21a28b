/*
 * Splits one "name=value" option text into a header and collects the headers in a sorted map,
 * which String joins again in name order.
 */
#include "internal/types/custom_header_map.h"

#include "internal/fmtx/trim.h"

namespace ml::types {

Result<CustomHeader> ParseCustomHeader(std::string_view text) {
  std::string_view trimmed = fmtx::TrimSpace(text);
  if (trimmed.empty()) return Error::New("header cannot be empty");
  size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return Error::New("header must be in format 'key=value'");
  // Trimming again after the split turns " a = b=c " into name "a" and value "b=c".
  std::string_view name = fmtx::TrimSpace(trimmed.substr(0, eq));
  std::string_view value = fmtx::TrimSpace(trimmed.substr(eq + 1));
  if (name.empty()) return Error::New("header key cannot be empty");
  return CustomHeader{std::string(name), std::string(value)};
}

Status CustomHeaderMap::Set(std::string_view text) {
  Result<CustomHeader> header = ParseCustomHeader(text);
  if (!header.ok()) return header.error();
  headers_[header->name] = header->value;
  return Status::Ok();
}

std::string CustomHeaderMap::String() const {
  if (headers_.empty()) return "[]";
  std::string text;
  for (const auto& [name, value] : headers_) {
    // Each entry holds at least its "=", so an empty text can only mean the first entry.
    if (!text.empty()) text += ",";
    text += name + "=" + value;
  }
  return text;
}

}  // namespace ml::types
