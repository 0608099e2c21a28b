/*
 * Recognizes texts that stand for no real value and peels wrappers off option values.
 */
#include "internal/flags/option_values.h"

namespace ml::flags {

bool LooksUnknown(std::string_view text) {
  // A case-sensitive search anywhere in the text, so "NoneSuch" matches but "none" does not.
  return text.find("Unknown") != std::string_view::npos || text.find("(0)") != std::string_view::npos ||
         text.find("None") != std::string_view::npos;
}

std::string NoDefaultEnumFlag::String() const {
  std::string text = inner_->String();
  return LooksUnknown(text) ? "" : text;
}

const cli::OptionValue* Unwrap(const cli::OptionValue* value) {
  // Loops because wrappers can be nested in either order; null returns null.
  while (value != nullptr) {
    if (const auto* typed = dynamic_cast<const TypeOverrideValue*>(value)) {
      value = typed->Inner().get();
    } else if (const auto* hidden = dynamic_cast<const NoDefaultEnumFlag*>(value)) {
      value = hidden->Inner().get();
    } else {
      break;
    }
  }
  return value;
}

}  // namespace ml::flags
