/*
 * Keeps one handler per field type in a registry built on first use, and supplies option
 * registration and readable type names. Handlers() adds the built-in entries before it returns, so
 * a later Register for one of those types returns false.
 */
#include "internal/flags/type_handler.h"

#include <cxxabi.h>

#include <cstdlib>

namespace ml::flags {

const TypeHandler* HandlerRegistry::Lookup(std::type_index type) const {
  auto it = handlers_.find(type);
  return it == handlers_.end() ? nullptr : it->second.get();
}

bool HandlerRegistry::Register(std::type_index type, std::shared_ptr<const TypeHandler> handler) {
  if (handlers_.count(type) > 0) return false;
  // Map and order_ grow together and nothing is removed, so a pointer from Lookup stays valid as
  // long as the registry.
  handlers_.emplace(type, std::move(handler));
  order_.push_back(type);
  return true;
}

HandlerRegistry& Handlers() {
  static HandlerRegistry& registry = *[] {
    auto* r = new HandlerRegistry();  // lives for the whole process
    RegisterBuiltinHandlers(*r);
    return r;
  }();
  return registry;
}

std::string FieldTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  // free accepts null, and name already holds its own copy.
  std::free(demangled);
  // libc++ keeps its names in an inline namespace; the message names the type as written.
  for (size_t at = name.find("std::__1::"); at != std::string::npos; at = name.find("std::__1::", at)) {
    // Both "std::" and "__1::" are five characters long: std::__1::vector becomes std::vector.
    name.erase(at + 5, 5);
  }
  return name;
}

cli::Flag* AddOption(cli::Command& command, const FlagConfig& config, std::shared_ptr<cli::OptionValue> value,
                     std::string no_opt_default) {
  cli::Flag flag;
  flag.name = config.name;
  flag.shorthand = config.shorthand;
  flag.usage = config.usage;
  flag.no_opt_default = std::move(no_opt_default);
  flag.value = std::move(value);
  return command.LocalFlags().Add(std::move(flag));
}

}  // namespace ml::flags
