// Option value objects the binder puts into the command-line parser.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "internal/cli/option_value.h"
#include "internal/cli/values.h"
#include "internal/flags/text_parsable.h"

namespace ml::flags {

// Presents a text-parsable value type (enumeration, header map, time, ...) to
// the parser.
template <TextParsable E>
class ParsableValue : public cli::OptionValue {
 public:
  explicit ParsableValue(E initial = E{}) : value_(std::move(initial)) {}
  std::string String() const override { return value_.String(); }
  Status Set(std::string_view text) override { return value_.Set(text); }
  std::string Type() const override { return value_.Type(); }
  const E& Get() const { return value_; }
  E& Get() { return value_; }

 private:
  E value_;
};

// A text-list option whose elements are read as E when the structure is
// filled. It takes texts like any list option; knowing E lets completion
// offer E's names.
template <TextParsable E>
class ParsableSliceValue : public cli::StringSliceValue {};

// Hides the initial enumeration value: an option that starts at Unknown, None
// or a non-member shows no default in help, and a given value with such a text
// reads as empty, so the field stays absent.
class NoDefaultEnumFlag : public cli::OptionValue {
 public:
  explicit NoDefaultEnumFlag(std::shared_ptr<cli::OptionValue> inner) : inner_(std::move(inner)) {}
  std::string String() const override;
  Status Set(std::string_view text) override { return inner_->Set(text); }
  std::string Type() const override { return inner_->Type(); }
  const std::shared_ptr<cli::OptionValue>& Inner() const { return inner_; }

 private:
  std::shared_ptr<cli::OptionValue> inner_;
};

// Replaces the argument name help shows; the store then reads the option as text.
class TypeOverrideValue : public cli::OptionValue {
 public:
  TypeOverrideValue(std::shared_ptr<cli::OptionValue> inner, std::string typ)
      : inner_(std::move(inner)), typ_(std::move(typ)) {}
  std::string String() const override { return inner_->String(); }
  Status Set(std::string_view text) override { return inner_->Set(text); }
  std::string Type() const override { return typ_; }
  const std::shared_ptr<cli::OptionValue>& Inner() const { return inner_; }

 private:
  std::shared_ptr<cli::OptionValue> inner_;
  std::string typ_;
};

// True when the text names no real member: it contains Unknown, (0) or None.
bool LooksUnknown(std::string_view text);

// The value object under any wrappers of the binder.
const cli::OptionValue* Unwrap(const cli::OptionValue* value);

}  // namespace ml::flags
