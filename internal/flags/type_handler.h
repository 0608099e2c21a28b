// Field-type handlers: how the binder registers an option for a field type and
// fills a field of that type. One process-wide registry maps a field type to
// its handler; it starts with the built-in entries, and handlers for
// text-parsable types are added on demand. An existing entry is never replaced.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "internal/cli/command.h"
#include "internal/errors/error.h"
#include "internal/flags/flag_config.h"

namespace ml::flags {

// `field` always points at a field of the type the handler was registered for.
class TypeHandler {
 public:
  virtual ~TypeHandler() = default;
  virtual Status AddFlag(cli::Command& command, const FlagConfig& config) const = 0;
  virtual Status SetDefault(void* field, std::string_view text) const = 0;
  virtual Status SetFromConfig(void* field, std::string_view key) const = 0;
};

// A handler that fills its field from the command line itself, not from the store.
class FlagTypeHandler : public TypeHandler {
 public:
  virtual Status SetFromFlag(void* field, cli::Command& command, std::string_view name) const = 0;
};

// The built-in kinds differ only in how they register the option and read the store.
class BuiltinTypeHandler : public TypeHandler {
 public:
  using AddFlagFunc = std::function<Status(cli::Command&, const FlagConfig&)>;
  using FieldFunc = std::function<Status(void*, std::string_view)>;

  BuiltinTypeHandler(AddFlagFunc add_flag, FieldFunc set_from_config, FieldFunc set_default)
      : add_flag_(std::move(add_flag)),
        set_from_config_(std::move(set_from_config)),
        set_default_(std::move(set_default)) {}
  Status AddFlag(cli::Command& command, const FlagConfig& config) const override { return add_flag_(command, config); }
  Status SetDefault(void* field, std::string_view text) const override { return set_default_(field, text); }
  Status SetFromConfig(void* field, std::string_view key) const override { return set_from_config_(field, key); }

 private:
  AddFlagFunc add_flag_;
  FieldFunc set_from_config_;
  FieldFunc set_default_;
};

class HandlerRegistry {
 public:
  const TypeHandler* Lookup(std::type_index type) const;
  // Adds the handler unless the type already has one; true when added.
  bool Register(std::type_index type, std::shared_ptr<const TypeHandler> handler);
  bool Has(std::type_index type) const { return Lookup(type) != nullptr; }
  // The registered types in registration order.
  const std::vector<std::type_index>& Types() const { return order_; }

 private:
  std::map<std::type_index, std::shared_ptr<const TypeHandler>> handlers_;
  std::vector<std::type_index> order_;
};

// The process-wide registry, holding the built-in entries from first use.
HandlerRegistry& Handlers();
// Adds the six built-in entries (defined with the built-in handlers).
void RegisterBuiltinHandlers(HandlerRegistry& registry);

// A readable name of a field type for error messages.
std::string FieldTypeName(std::type_index type);

// Registers an option with the given value object on the command's local options.
cli::Flag* AddOption(cli::Command& command, const FlagConfig& config, std::shared_ptr<cli::OptionValue> value,
                     std::string no_opt_default = "");

}  // namespace ml::flags
