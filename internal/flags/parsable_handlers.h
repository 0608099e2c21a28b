// Handlers for fields of text-parsable value types: the enumerations (and
// other value types with String/Set/Type) and lists of them, plus the header
// map, which is read from the command line only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/values.h"
#include "internal/flags/default_string.h"
#include "internal/flags/option_values.h"
#include "internal/flags/store.h"
#include "internal/flags/text_parsable.h"
#include "internal/flags/type_handler.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/custom_header_map.h"

namespace ml::flags {

// True when a default text should not become the option's initial value: it
// does not parse, or it names Unknown, None or a non-member.
template <TextParsable E>
bool IsUnknownDefault(std::string_view text) {
  E value{};
  if (!value.Set(text).ok()) return true;
  return LooksUnknown(value.String());
}

// optional<E>: the option shows no default for Unknown-like initial values; the
// store's text is parsed when the structure is filled.
template <TextParsable E>
class EnumTypeHandler : public TypeHandler {
 public:
  Status AddFlag(cli::Command& command, const FlagConfig& config) const override {
    E value{};
    if (!config.defaultVal.empty() && !IsUnknownDefault<E>(config.defaultVal)) {
      Status status = value.Set(config.defaultVal);
      if (!status.ok()) return status;
    }
    AddOption(command, config,
              std::make_shared<NoDefaultEnumFlag>(std::make_shared<ParsableValue<E>>(std::move(value))));
    return Status::Ok();
  }

  Status SetFromConfig(void* field, std::string_view key) const override {
    auto& target = *static_cast<std::optional<E>*>(field);
    if (!Store().IsSet(key)) return Status::Ok();
    std::string text = Store().GetString(key);
    if (text.empty()) return Status::Ok();
    E value{};
    Status status = value.Set(text);
    if (!status.ok()) {
      return fmtx::Wrapf("invalid value %q for flag %s: %w", text, std::string(key), status.error());
    }
    target = std::move(value);
    return Status::Ok();
  }

  Status SetDefault(void* field, std::string_view text) const override {
    return SetFieldFromDefaultString(*static_cast<std::optional<E>*>(field), text);
  }
};

// optional<vector<E>>: a text-list option; every element may hold several
// comma-separated names, blanks around them and empty pieces are ignored.
template <TextParsable E>
class EnumSliceHandler : public TypeHandler {
 public:
  Status AddFlag(cli::Command& command, const FlagConfig& config) const override {
    AddOption(command, config, std::make_shared<ParsableSliceValue<E>>());
    return Status::Ok();
  }

  Status SetFromConfig(void* field, std::string_view key) const override {
    auto& target = *static_cast<std::optional<std::vector<E>>*>(field);
    ML_ASSIGN_OR_RETURN(std::vector<E> values,
                        ParseParsableList<E>(Store().GetStringSlice(key), "invalid value %q: %s"));
    if (!values.empty()) target = std::move(values);
    return Status::Ok();
  }

  Status SetDefault(void* field, std::string_view text) const override {
    return SetParsableSliceFromDefaultString(*static_cast<std::optional<std::vector<E>>*>(field), text);
  }
};

// optional<CustomHeaderMap>: every occurrence on the command line adds one
// header; the environment variable and the configuration file are not read,
// since a header text cannot be split safely.
class CustomHeaderMapHandler : public FlagTypeHandler {
 public:
  Status AddFlag(cli::Command& command, const FlagConfig& config) const override;
  Status SetFromConfig(void* field, std::string_view key) const override;
  Status SetDefault(void* field, std::string_view text) const override;
  Status SetFromFlag(void* field, cli::Command& command, std::string_view name) const override;
};

// Adds a handler for optional<X> when X, or the element type of X, is
// text-parsable and the type has none yet. Never fails.
template <class T>
void RegisterFieldTypeHandler() {
  if constexpr (IsOptional<T>::value) {
    using X = typename IsOptional<T>::Inner;
    if constexpr (TextParsable<X>) {
      if (!Handlers().Has(typeid(T))) Handlers().Register(typeid(T), std::make_shared<EnumTypeHandler<X>>());
    } else if constexpr (IsVector<X>::value) {
      using E = typename IsVector<X>::Element;
      if constexpr (TextParsable<E>) {
        if (!Handlers().Has(typeid(T))) Handlers().Register(typeid(T), std::make_shared<EnumSliceHandler<E>>());
      }
    }
  }
}

}  // namespace ml::flags
