// The built-in option values: integer, text, boolean, counter and the two
// comma-separated list kinds. Lists append on every occurrence of the option.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/cli/option_value.h"

namespace ml::cli {

class IntValue : public OptionValue {
 public:
  explicit IntValue(int64_t initial = 0) : value_(initial) {}
  std::string String() const override;
  Status Set(std::string_view text) override;
  std::string Type() const override { return "int"; }
  int64_t Get() const { return value_; }

 private:
  int64_t value_;
};

class StringValue : public OptionValue {
 public:
  explicit StringValue(std::string initial = "") : value_(std::move(initial)) {}
  std::string String() const override { return value_; }
  Status Set(std::string_view text) override;
  std::string Type() const override { return "string"; }
  const std::string& Get() const { return value_; }

 private:
  std::string value_;
};

// Given without an argument the option means true; "--name=false" turns it off.
class BoolValue : public OptionValue {
 public:
  explicit BoolValue(bool initial = false) : value_(initial) {}
  std::string String() const override { return value_ ? "true" : "false"; }
  Status Set(std::string_view text) override;
  std::string Type() const override { return "bool"; }
  bool Get() const { return value_; }

 private:
  bool value_;
};

// Each bare occurrence ("-v", "-vvv", "--verbose") adds one; "--verbose=3" sets the count.
class CountValue : public OptionValue {
 public:
  static constexpr const char* kIncrement = "+1";
  std::string String() const override { return std::to_string(value_); }
  Status Set(std::string_view text) override;
  std::string Type() const override { return "count"; }
  int64_t Get() const { return value_; }

 private:
  int64_t value_ = 0;
};

// Comma-separated integers without blanks; the first occurrence replaces the
// default, later ones append.
class IntSliceValue : public OptionValue {
 public:
  explicit IntSliceValue(std::vector<int64_t> initial = {}) : values_(std::move(initial)) {}
  std::string String() const override;
  Status Set(std::string_view text) override;
  std::string Type() const override { return "ints"; }
  const std::vector<int64_t>& Get() const { return values_; }

 private:
  std::vector<int64_t> values_;
  bool changed_ = false;
};

// Comma-separated values with CSV quoting ("a,\"b,c\"" is two entries); the
// first occurrence replaces the default, later ones append.
class StringSliceValue : public OptionValue {
 public:
  explicit StringSliceValue(std::vector<std::string> initial = {}) : values_(std::move(initial)) {}
  std::string String() const override;
  Status Set(std::string_view text) override;
  std::string Type() const override { return "strings"; }
  const std::vector<std::string>& Get() const { return values_; }

 private:
  std::vector<std::string> values_;
  bool changed_ = false;
};

// The error of an integer text that is well formed but does not fit 64 bits.
class IntegerRangeError : public ErrorPayload {
 public:
  explicit IntegerRangeError(std::string message) : message_(std::move(message)) {}
  std::string Text() const override { return message_; }

 private:
  std::string message_;
};

// Parses the integer forms the options accept: decimal, 0x hex, 0o/0 octal and
// 0b binary, with an optional sign (Go's base-0 rules, underscores excluded).
Result<int64_t> ParseInteger(std::string_view text);
// The error ParseInteger gives for a text that is no integer.
Error IntegerSyntaxError(std::string_view text);
// ParseInteger without the base prefixes and the leading-zero octal: the form
// of one element of an integer-list option, which is decimal only.
Result<int64_t> ParseDecimalInteger(std::string_view text);
// Splits one CSV record; errors on a malformed quote.
Result<std::vector<std::string>> SplitCsvRecord(std::string_view text);

}  // namespace ml::cli
