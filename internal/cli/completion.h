// How option values take part in shell completion. A value object that knows
// its admissible texts (an enumeration, say) also implements
// CompletionSource; a value that wraps another one implements WrappedValue so
// that completion and lookups can see through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "internal/cli/option_value.h"

namespace ml::cli {

class CompletionSource {
 public:
  virtual ~CompletionSource() = default;
  // The texts the option accepts, in the order they should be offered.
  virtual std::vector<std::string> Completions() const = 0;
};

class WrappedValue {
 public:
  virtual ~WrappedValue() = default;
  virtual OptionValue* Inner() const = 0;
};

// Finds candidates for value objects that do not implement CompletionSource
// themselves (types owned by another layer); empty when it does not know the value.
using CompletionResolver = std::function<std::vector<std::string>(const OptionValue&)>;
// Resolvers are asked in the order added, after the value's own candidates.
void AddCompletionResolver(CompletionResolver resolver);

// The candidates of a value, looking through wrappers; empty when it has none.
std::vector<std::string> ValueCompletions(const OptionValue& value);

// The innermost value of a chain of wrappers whose dynamic type is T, or null.
template <class T>
T* UnwrapValue(OptionValue* value) {
  for (int depth = 0; value != nullptr && depth < 16; ++depth) {
    if (auto* found = dynamic_cast<T*>(value)) return found;
    auto* wrapper = dynamic_cast<WrappedValue*>(value);
    if (wrapper == nullptr) return nullptr;
    value = wrapper->Inner();
  }
  return nullptr;
}

// Completion directives understood by the generated shell scripts; they
// combine as bits and are printed as ":<number>" after the candidates.
enum CompletionDirective : int {
  kCompDefault = 0,
  kCompError = 1,
  kCompNoSpace = 2,
  kCompNoFileComp = 4,
};

}  // namespace ml::cli
