/*
 * Registers two persistent options and later turns their stored text into the limits the HTTP
 * client is built with. The two halves meet only in the configuration store, under the same two
 * keys, so addAnswerLimitFlags has to run before parseAnswerLimits for an option or its variable
 * to be seen. The text is parsed again from the store instead of being taken from the option
 * objects, because it may have come from the variable or the configuration file.
 */
#include "cmd/answer_limits.h"

#include <string>

#include "internal/flags/option_values.h"
#include "internal/flags/store.h"
#include "internal/fmtx/sprintf.h"
#include "internal/timex/duration.h"
#include "internal/types/byte_size.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {

namespace {

constexpr const char* kReadTimeoutKey = "read-timeout";
constexpr const char* kMaxResponseSizeKey = "max-response-size";

void addFlag(cli::Command& root, std::string name, std::string usage, std::shared_ptr<cli::OptionValue> value,
             const std::string& env_var) {
  cli::Flag flag;
  // Copied, not moved: the same name serves as the store key in both bindings below.
  flag.name = name;
  flag.usage = std::move(usage);
  flag.value = std::move(value);
  // The store is bound to the flag as the root holds it, not to the local one, which is moved from
  // here.
  cli::Flag* added = root.PersistentFlags().Add(std::move(flag));
  // Binding only fails for an empty key or variable name, which these are not.
  (void)flags::Store().BindFlag(name, added);
  (void)flags::Store().BindEnv(name, env_var);
}

Error invalid(cli::Command& command, const char* what, const std::string& text, const Error& cause) {
  return types::NewInputError(&command, fmtx::Sprintf("invalid %s '%s': %v", what, text, cause), true);
}

}  // namespace

void addAnswerLimitFlags(cli::Command& root) {
  addFlag(root, kReadTimeoutKey,
          "Longest wait for the service to send anything once a request is sent, e.g. 90s or 10m; 0 for no limit",
          std::make_shared<flags::ParsableValue<timex::Duration>>(timex::Duration(httpx::kDefaultReadTimeout)),
          "MARROWLAKE_READ_TIMEOUT");
  addFlag(root, kMaxResponseSizeKey, "Largest answer accepted from the service once decoded, e.g. 64MiB or 1GiB",
          std::make_shared<flags::ParsableValue<types::ByteSize>>(types::ByteSize(httpx::kDefaultMaxResponseSize)),
          "MARROWLAKE_MAX_RESPONSE_SIZE");
}

Result<httpx::AnswerLimits> parseAnswerLimits(cli::Command& command) {
  httpx::AnswerLimits limits;
  if (std::string text = flags::Store().GetString(kReadTimeoutKey); !text.empty()) {
    timex::Duration timeout;
    if (Status set = timeout.Set(text); !set.ok()) return invalid(command, "read timeout", text, set.error());
    // A parsed value below zero, such as -5s, is refused; 0 passes because it stands for no limit.
    if (timeout.Get().count() < 0) {
      return invalid(command, "read timeout", text, Error::New("a length of time cannot be negative"));
    }
    limits.read_timeout = timeout.Get();
  }
  if (std::string text = flags::Store().GetString(kMaxResponseSizeKey); !text.empty()) {
    types::ByteSize size;
    if (Status set = size.Set(text); !set.ok()) return invalid(command, "max response size", text, set.error());
    // Unlike the timeout, 0 does not mean unlimited here, so it is an error.
    if (size.Get() == 0) return invalid(command, "max response size", text, Error::New("the size must be above 0"));
    limits.max_response_size = size.Get();
  }
  return limits;
}

}  // namespace ml::cmd
