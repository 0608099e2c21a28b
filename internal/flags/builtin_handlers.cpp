// The built-in field kinds: optional int, text, boolean, int list, text list,
// and the header map.
#include <memory>

#include "internal/cli/values.h"
#include "internal/flags/parsable_handlers.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"
#include "internal/types/int.h"

namespace ml::flags {

namespace {

// Supplies the default-setting function of a built-in handler. T is the whole field type,
// std::optional included, because the untyped pointer refers to the field itself and not to the
// value inside it.
template <class T>
BuiltinTypeHandler::FieldFunc DefaultSetter() {
  return [](void* field, std::string_view text) { return SetFieldFromDefaultString(*static_cast<T*>(field), text); };
}

// The cast is unchecked: T must be exactly the type the handler is registered under in
// RegisterBuiltinHandlers. HandlerFor looks handlers up by typeid, and that match is what makes
// the pointer fit.
template <class T>
T& FieldAs(void* field) {
  return *static_cast<T*>(field);
}

// Integers are machine words: every 64-bit value reaches the field unchanged,
// and a number beyond 64 bits, a fraction, a boolean or a list element that is
// no integer, from a variable or a configuration file, is refused like the
// same text on the command line, never turned into another number or dropped.
Error NotAnInteger(std::string_view key, const Error& cause) {
  // Only the cause's text goes into the message, through %s, so the cause itself is not kept as a
  // wrapped error.
  return types::NewInputError(nullptr,
                              fmtx::Sprintf("invalid value for flag %s: %s", std::string(key), cause.Message()), false);
}

// Three functions make up a built-in handler: the first declares the option on a command, the
// second fills the field from the store, the third applies a default text. The other built-in
// kinds below follow the same order.
std::shared_ptr<const TypeHandler> IntHandler() {
  return std::make_shared<BuiltinTypeHandler>(
      [](cli::Command& command, const FlagConfig& config) {
        // A default that does not parse as an integer starts the option at 0 instead of failing.
        // This concerns only the option's own value; the field is not touched here.
        Result<types::Int> initial = ParseStrictInt(config.defaultVal);
        AddOption(command, config, std::make_shared<cli::IntValue>(initial.ok() ? *initial : 0));
        return Status::Ok();
      },
      [](void* field, std::string_view key) -> Status {
        // An unset key is a success that leaves the field alone, so an option nobody gave stays
        // absent and can be told from an explicit 0.
        if (!Store().IsSet(key)) return Status::Ok();
        Result<int64_t> value = Store().GetIntChecked(key);
        if (!value.ok()) return NotAnInteger(key, value.error());
        FieldAs<std::optional<types::Int>>(field) = *value;
        return Status::Ok();
      },
      DefaultSetter<std::optional<types::Int>>());
}

// Any text is acceptable here, so unlike the integer kind this one reads the store without a
// checked getter and has no failure to report.
std::shared_ptr<const TypeHandler> StringHandler() {
  return std::make_shared<BuiltinTypeHandler>(
      [](cli::Command& command, const FlagConfig& config) {
        AddOption(command, config, std::make_shared<cli::StringValue>(config.defaultVal));
        return Status::Ok();
      },
      [](void* field, std::string_view key) {
        if (Store().IsSet(key)) FieldAs<std::optional<std::string>>(field) = Store().GetString(key);
        return Status::Ok();
      },
      DefaultSetter<std::optional<std::string>>());
}

std::shared_ptr<const TypeHandler> BoolHandler() {
  return std::make_shared<BuiltinTypeHandler>(
      [](cli::Command& command, const FlagConfig& config) {
        // Only the exact text "true" starts the option as true; "True", "1" or an empty default
        // start it as false.
        AddOption(command, config, std::make_shared<cli::BoolValue>(config.defaultVal == "true"), "true");
        return Status::Ok();
      },
      [](void* field, std::string_view key) {
        if (Store().IsSet(key)) FieldAs<std::optional<bool>>(field) = Store().GetBool(key);
        return Status::Ok();
      },
      DefaultSetter<std::optional<bool>>());
}

std::shared_ptr<const TypeHandler> IntListHandler() {
  return std::make_shared<BuiltinTypeHandler>(
      [](cli::Command& command, const FlagConfig& config) {
        // Unlike the scalar kinds, the value object is built without the default text.
        AddOption(command, config, std::make_shared<cli::IntSliceValue>());
        return Status::Ok();
      },
      [](void* field, std::string_view key) -> Status {
        if (!Store().IsSet(key)) return Status::Ok();
        Result<std::vector<int64_t>> values = Store().GetIntSliceChecked(key);
        // One bad element refuses the whole list before the field is assigned, so a partly
        // converted list never reaches it.
        if (!values.ok()) return NotAnInteger(key, values.error());
        // The store yields int64_t elements; building from the iterator range converts them one by
        // one to types::Int, keeping their order.
        FieldAs<std::optional<std::vector<types::Int>>>(field) =
            std::vector<types::Int>(values->begin(), values->end());
        return Status::Ok();
      },
      DefaultSetter<std::optional<std::vector<types::Int>>>());
}

std::shared_ptr<const TypeHandler> StringListHandler() {
  return std::make_shared<BuiltinTypeHandler>(
      [](cli::Command& command, const FlagConfig& config) {
        AddOption(command, config, std::make_shared<cli::StringSliceValue>());
        return Status::Ok();
      },
      [](void* field, std::string_view key) {
        if (!Store().IsSet(key)) return Status::Ok();
        if (auto values = Store().LookupStringSlice(key)) {
          // Assigning even an empty list makes the optional present, which differs from a key that
          // was not set.
          FieldAs<std::optional<std::vector<std::string>>>(field) = std::move(*values);
        }
        return Status::Ok();
      },
      DefaultSetter<std::optional<std::vector<std::string>>>());
}

}  // namespace

// The option's value object itself holds the parsed headers. SetFromFlag later reads them back
// from there, so the type given to ParsableValue here must match the one in its cast.
Status CustomHeaderMapHandler::AddFlag(cli::Command& command, const FlagConfig& config) const {
  AddOption(command, config, std::make_shared<ParsableValue<types::CustomHeaderMap>>());
  return Status::Ok();
}

// Headers are not read from the store: this succeeds without touching the field, and SetFromFlag
// does the filling.
Status CustomHeaderMapHandler::SetFromConfig(void*, std::string_view) const { return Status::Ok(); }

Status CustomHeaderMapHandler::SetDefault(void*, std::string_view text) const {
  // An empty text means no default was given and passes; a real one is refused openly rather than
  // ignored.
  if (!text.empty()) return Error::New("defaults for CustomHeaderMap not supported");
  return Status::Ok();
}

Status CustomHeaderMapHandler::SetFromFlag(void* field, cli::Command& command, std::string_view name) const {
  cli::Flag* flag = command.LookupFlag(name);
  // Only an option actually changed on the command counts. Otherwise the field stays absent
  // instead of receiving an empty map.
  if (flag == nullptr || !flag->changed) return Status::Ok();
  // AddStructFlags may have put a TypeOverrideValue around the value when the field has a type
  // tag. Without Unwrap the cast would meet that wrapper, give null, and the headers would be lost
  // without an error.
  const auto* headers = dynamic_cast<const ParsableValue<types::CustomHeaderMap>*>(Unwrap(flag->value.get()));
  if (headers != nullptr) FieldAs<std::optional<types::CustomHeaderMap>>(field) = headers->Get();
  return Status::Ok();
}

// Each typeid must name the same type that its handler passes to FieldAs, including the
// std::optional. When adding a kind, change both together, since the compiler cannot see a
// mismatch through the void pointer.
void RegisterBuiltinHandlers(HandlerRegistry& registry) {
  registry.Register(typeid(std::optional<types::Int>), IntHandler());
  registry.Register(typeid(std::optional<std::string>), StringHandler());
  registry.Register(typeid(std::optional<bool>), BoolHandler());
  registry.Register(typeid(std::optional<std::vector<types::Int>>), IntListHandler());
  registry.Register(typeid(std::optional<std::vector<std::string>>), StringListHandler());
  registry.Register(typeid(std::optional<types::CustomHeaderMap>), std::make_shared<CustomHeaderMapHandler>());
}

}  // namespace ml::flags
