// The option binder: turns an option structure's tagged fields into options of
// a command bound to the configuration store (AddStructFlags, while the
// command tree is built), and fills a fresh structure from the first source
// that has a value — command line, environment, configuration file, default —
// when the command runs (PopulateFromConfig). Keys are "<kTypeName>.<long name>".
//
// An option structure:
//   struct TestGetFlags {
//     static constexpr const char* kTypeName = "TestGetFlags";
//     std::optional<std::vector<std::string>> TestIDs;
//     template <class Visitor> void VisitFields(Visitor&& visit) {
//       visit(flags::FieldTags{.name = "TestIDs", .flag = "test-ids,i", ...}, TestIDs);
//     }
//   };
// A field whose type itself has VisitFields (held by value, std::optional,
// std::unique_ptr or std::shared_ptr) is embedded: its fields count as the
// outer structure's, with the outer type name in their keys.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "internal/cli/command.h"
#include "internal/errors/error.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/flag_config.h"
#include "internal/flags/option_values.h"
#include "internal/flags/parsable_handlers.h"
#include "internal/flags/store.h"
#include "internal/flags/text_parsable.h"
#include "internal/flags/type_handler.h"
#include "internal/fmtx/sprintf.h"

namespace ml::flags {

namespace detail {

template <class F>
concept HasVisitFields = requires(F& f) {
  f.VisitFields([](const auto&, auto&) {});
};

template <class F>
struct EmbeddedHolder : std::false_type {};
template <class F>
struct EmbeddedHolder<std::optional<F>> : std::bool_constant<HasVisitFields<F>> {
  using Inner = F;
};
template <class F>
struct EmbeddedHolder<std::unique_ptr<F>> : std::bool_constant<HasVisitFields<F>> {
  using Inner = F;
};
template <class F>
struct EmbeddedHolder<std::shared_ptr<F>> : std::bool_constant<HasVisitFields<F>> {
  using Inner = F;
};

// Calls fn(tags, field) for every leaf field in declaration order, flattening
// embedded structures; an absent embedded structure is walked on a temporary,
// so its sources are still read and checked but nothing is kept.
template <class S, class Fn>
void WalkFields(S& s, Fn& fn) {
  s.VisitFields([&](const FieldTags& tags, auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if constexpr (HasVisitFields<F>) {
      WalkFields(field, fn);
    } else if constexpr (EmbeddedHolder<F>::value) {
      if (field) {
        WalkFields(*field, fn);
      } else {
        typename EmbeddedHolder<F>::Inner temporary{};
        WalkFields(temporary, fn);
      }
    } else {
      fn(tags, field);
    }
  });
}

// The field type's handler, registering one on demand.
template <class F>
const TypeHandler* HandlerFor() {
  const TypeHandler* handler = Handlers().Lookup(typeid(F));
  if (handler == nullptr) {
    RegisterFieldTypeHandler<F>();
    handler = Handlers().Lookup(typeid(F));
  }
  return handler;
}

template <class F>
Status AddBuiltinFlag(cli::Command& command, const FlagConfig& config) {
  const TypeHandler* handler = HandlerFor<F>();
  if (handler == nullptr) return Error::New(fmtx::Sprintf("unsupported field type %s", FieldTypeName(typeid(F))));
  return handler->AddFlag(command, config);
}

Status BindFlagToConfig(cli::Command& command, const std::string& type_name, const FlagConfig& config);

cli::Flag* LookupOwnFlag(cli::Command& command, std::string_view name);

}  // namespace detail

// Enters a handler for every field type of the structure that needs one.
template <class S>
Status AutoRegisterEnumTypes(S& s) {
  if constexpr (!detail::HasVisitFields<S>) {
    return Error::New("flagStruct must be a struct");
  } else {
    auto visit = [](const FieldTags&, auto& field) {
      RegisterFieldTypeHandler<std::remove_cvref_t<decltype(field)>>();
    };
    detail::WalkFields(s, visit);
    return Status::Ok();
  }
}

// Registers the structure's options on the command's local options and binds
// them in the store. The first failing field ends the walk.
template <class S>
Status AddStructFlags(cli::Command& command, S& s) {
  if constexpr (!OptionStruct<S>) {
    return Status::Ok();  // not an option structure: nothing to register
  } else {
    Status registered = AutoRegisterEnumTypes(s);
    if (!registered.ok()) return fmtx::Wrapf("failed to auto-register enum types: %w", registered.error());

    const std::string type_name = S::kTypeName;
    Status status;
    auto add = [&](const FieldTags& tags, auto& field) {
      if (!status.ok() || tags.flag.empty()) return;
      FlagConfig config = ParseFlagConfig(tags);
      Status added = detail::AddBuiltinFlag<std::remove_cvref_t<decltype(field)>>(command, config);
      if (!added.ok()) {
        status = fmtx::Wrapf("failed to add flag %s: %w", config.name, added.error());
        return;
      }
      status = detail::BindFlagToConfig(command, type_name, config);
    };
    detail::WalkFields(s, add);
    if (!status.ok()) return status;

    // The type tag changes what help shows as the argument name.
    auto override_type = [&](const FieldTags& tags, auto&) {
      if (!status.ok() || tags.type.empty()) return;
      std::string name = ParseFlagConfig(tags).name;
      if (name.empty()) {
        status = Error::New(fmtx::Sprintf("no flag name for field %s", std::string(tags.name)));
        return;
      }
      if (cli::Flag* flag = detail::LookupOwnFlag(command, name)) {
        flag->value = std::make_shared<TypeOverrideValue>(flag->value, std::string(tags.type));
      }
    };
    detail::WalkFields(s, override_type);
    return status;
  }
}

template <class S>
Status AddStructFlags(cli::Command& command, S* s) {
  if (s == nullptr) return Status::Ok();
  return AddStructFlags(command, *s);
}

// Fills the structure in place: each field from the first source with a value;
// a field no source gives stays absent. Stops at the first failing field.
template <class S>
Status PopulateFromConfig(S& s, cli::Command& command) {
  if constexpr (!OptionStruct<S>) {
    return Error::New("flagStruct must be a pointer to a struct");
  } else {
    const std::string type_name = S::kTypeName;
    Status status;
    auto fill = [&](const FieldTags& tags, auto& field) {
      if (!status.ok() || tags.flag.empty()) return;
      using F = std::remove_cvref_t<decltype(field)>;
      FlagConfig config = ParseFlagConfig(tags);
      std::string key = type_name + "." + config.name;
      const TypeHandler* handler = detail::HandlerFor<F>();
      if (handler == nullptr) {
        status = Error::New(fmtx::Sprintf("unsupported field type %s", FieldTypeName(typeid(F))));
        return;
      }
      if (const auto* from_flag = dynamic_cast<const FlagTypeHandler*>(handler)) {
        status = from_flag->SetFromFlag(&field, command, config.name);
      } else {
        status = handler->SetFromConfig(&field, key);
      }
      if (!status.ok()) return;
      // Only acts for structures whose options were never bound in this store.
      if (!Store().IsSet(key) && !config.defaultVal.empty()) status = handler->SetDefault(&field, config.defaultVal);
    };
    detail::WalkFields(s, fill);
    return status;
  }
}

template <class S>
Status PopulateFromConfig(S* s, cli::Command& command) {
  if (s == nullptr) return Error::New("flagStruct must be a pointer to a struct");
  return PopulateFromConfig(*s, command);
}

}  // namespace ml::flags
