// The shared machinery of the CLI enumerations: the ordered names list, the
// case-insensitive name lookup, the numeric fallback text and the fixed error
// that every invalid name wraps.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/errors/error.h"

namespace ml::enums {

// Payload of the fixed "not a valid X" errors, so that an invalid-name error can
// be told apart from other failures anywhere in a wrapped chain.
class InvalidEnumName : public ErrorPayload {
 public:
  InvalidEnumName(std::string type_name, std::string message)
      : type_name_(std::move(type_name)), message_(std::move(message)) {}
  const std::string& TypeName() const { return type_name_; }
  std::string Text() const override { return message_; }

 private:
  std::string type_name_;
  std::string message_;
};

class EnumTable {
 public:
  struct Member {
    std::string name;
    int value;
  };

  // `members` in names-list order, the first being Unknown; `failure_value` is
  // what a failed parse yields.
  EnumTable(std::string type_name, std::vector<Member> members, int failure_value);

  const std::string& TypeName() const { return type_name_; }
  const std::vector<std::string>& Names() const { return names_; }
  int FailureValue() const { return failure_value_; }
  // A member other than the Unknown one.
  bool IsKnown(int value) const;
  // The member's name, or "TypeName(value)" for a value outside the table.
  std::string Text(int value) const;
  // Exact name first, then the lower-cased text; no trimming.
  Result<int> Parse(std::string_view text) const;
  // The fixed "not a valid X, try [...]" error that parse failures wrap.
  const Error& InvalidError() const { return invalid_error_; }
  // The names list without the text form of -1.
  std::vector<std::string> KnownNames() const;

 private:
  std::string type_name_;
  std::vector<std::string> names_;
  std::map<int, std::string> value_to_name_;
  std::map<std::string, int, std::less<>> name_to_value_;
  int failure_value_;
  Error invalid_error_;
};

// True when `error` or an error it wraps is the very fixed error `target`.
bool IsFixedError(const Error& error, const Error& target);

}  // namespace ml::enums
