/*
 * Implements the two-way lookup between names and numbers behind the enumeration classes. The
 * constructor fills both maps and builds one error listing the names; Parse wraps that same error
 * on each failure, which lets IsFixedError recognise it later by identity.
 */
#include "internal/enums/enum_table.h"

#include <algorithm>
#include <cctype>

#include "internal/fmtx/sprintf.h"

namespace ml::enums {

namespace {
std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}
}  // namespace

EnumTable::EnumTable(std::string type_name, std::vector<Member> members, int failure_value)
    : type_name_(std::move(type_name)), failure_value_(failure_value) {
  for (const auto& member : members) {
    names_.push_back(member.name);
    value_to_name_.emplace(member.value, member.name);
    // emplace keeps the first entry for a key, so on a clash the earlier member wins. "JSON" is
    // stored as "JSON" and "json".
    name_to_value_.emplace(member.name, member.value);
    name_to_value_.emplace(Lower(member.name), member.value);
  }
  // Must follow the loop, which fills names_, and must read type_name_, since the parameter has
  // been moved from.
  std::string message = "not a valid " + type_name_ + ", try [" + Join(names_) + "]";
  invalid_error_ = Error::FromPayload(InvalidEnumName(type_name_, message));
}

bool EnumTable::IsKnown(int value) const { return value_to_name_.count(value) > 0 && value != failure_value_; }

std::string EnumTable::Text(int value) const {
  auto it = value_to_name_.find(value);
  if (it != value_to_name_.end()) return it->second;
  return type_name_ + "(" + std::to_string(value) + ")";
}

Result<int> EnumTable::Parse(std::string_view text) const {
  auto it = name_to_value_.find(text);
  if (it != name_to_value_.end()) return it->second;
  it = name_to_value_.find(Lower(text));
  if (it != name_to_value_.end()) return it->second;
  return fmtx::Wrapf("%s is %w", std::string(text), invalid_error_);
}

std::vector<std::string> EnumTable::KnownNames() const {
  // Where -1 is named "Unknown", that name is dropped. A table without -1 keeps its full list,
  // because the fallback text matches no name.
  const std::string unknown = Text(-1);
  std::vector<std::string> known;
  for (const auto& name : names_) {
    if (name != unknown) known.push_back(name);
  }
  return known;
}

bool IsFixedError(const Error& error, const Error& target) {
  const auto* wanted = target.As<InvalidEnumName>();
  if (wanted == nullptr) return false;
  for (Error e = error; e; e = e.Unwrap()) {
    // Compares payload addresses, so an equal message in another payload does not match.
    if (e.As<InvalidEnumName>() == wanted) return true;
  }
  return false;
}

}  // namespace ml::enums
