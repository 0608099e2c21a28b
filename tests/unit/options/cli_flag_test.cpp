// Which defaults count as their type's zero value: help and the manual page
// both leave those out, so a wrong answer shows or hides a default in both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal/cli/flag.h"

namespace ml::cli {
namespace {

class TypedValue : public OptionValue {
 public:
  explicit TypedValue(std::string type) : type_(std::move(type)) {}
  std::string String() const override { return ""; }
  Status Set(std::string_view) override { return Status::Ok(); }
  std::string Type() const override { return type_; }

 private:
  std::string type_;
};

TEST(CliFlag, DefaultIsZeroByType) {
  struct Case {
    const char* type;  // empty: the flag has no value
    const char* default_text;
    bool zero;
  };
  const std::vector<Case> cases = {
      {"bool", "false", true},  {"bool", "true", false},    {"bool", "", false},    {"int", "0", true},
      {"int", "3", false},      {"count", "0", true},       {"count", "", false},   {"string", "", true},
      {"string", "0", false},   {"string", "false", false}, {"ints", "[]", true},   {"ints", "[1]", false},
      {"strings", "[]", true},  {"strings", "", false},     {"Color", "", true},    {"Color", "<nil>", true},
      {"Color", "false", true}, {"Color", "0", true},       {"Color", "[]", false}, {"Color", "Red", false},
      {"", "", true},           {"", "x", false},
  };
  for (const auto& c : cases) {
    Flag flag;
    if (*c.type != '\0') flag.value = std::make_shared<TypedValue>(c.type);
    flag.default_text = c.default_text;
    EXPECT_EQ(DefaultIsZero(flag), c.zero) << "type " << c.type << ", default \"" << c.default_text << "\"";
  }
}

}  // namespace
}  // namespace ml::cli
