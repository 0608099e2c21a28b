// The value of the repeatable header option: header name -> value. Kept in a
// sorted map so that everything printed from it is deterministic.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::types {

struct CustomHeader {
  std::string name;
  std::string value;
};

// "name=value", blanks around the whole text and both parts dropped; the first
// "=" separates, later ones belong to the value; an empty value is allowed.
Result<CustomHeader> ParseCustomHeader(std::string_view text);

class CustomHeaderMap {
 public:
  using Map = std::map<std::string, std::string>;
  static constexpr const char* kQualifiedName = "types.CustomHeaderMap";

  CustomHeaderMap() = default;
  explicit CustomHeaderMap(Map headers) : headers_(std::move(headers)) {}

  // One occurrence of the option is exactly one header (commas are kept); the
  // same name again replaces the value. On error the map is unchanged.
  Status Set(std::string_view text);
  // "[]" when empty, else name=value entries joined by ",".
  std::string String() const;
  std::string Type() const { return "key=value"; }

  const Map& Headers() const { return headers_; }
  Map& Headers() { return headers_; }
  bool Empty() const { return headers_.empty(); }
  size_t Size() const { return headers_.size(); }
  Map::const_iterator begin() const { return headers_.begin(); }
  Map::const_iterator end() const { return headers_.end(); }

  // The logger shows the headers as a map block.
  fmtx::NodePtr Describe() const { return fmtx::DescribeMap(headers_); }

  friend bool operator==(const CustomHeaderMap&, const CustomHeaderMap&) = default;

 private:
  Map headers_;
};

}  // namespace ml::types
