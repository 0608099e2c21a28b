#include "internal/output/jq_query.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "internal/fmtx/sprintf.h"
#include "internal/output/jv_convert.h"

namespace ml::output {
namespace {

// libjq reports compile errors through a callback that by default writes to
// standard error; they are collected here instead, since a failed field is
// not the user's concern at this point.
void CollectMessage(void* data, jv message) {
  jv formatted = Jq().jq_format_error(message);
  if (Jq().jv_get_kind(formatted) == JV_KIND_STRING) {
    auto* messages = static_cast<std::string*>(data);
    std::string text = Jq().jv_string_value(formatted);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (!messages->empty()) messages->append("; ");
    messages->append(text);
  }
  Jq().jv_free(formatted);
}

// libjq dereferences these callbacks without checking for their absence
// (`debug` and `input` would crash the process), so harmless ones are set.
void IgnoreDebugMessage(void*, jv message) { Jq().jv_free(message); }
jv NoMoreInputs(jq_state*, void*) { return Jq().jv_invalid_with_msg(Jq().jv_string("No more inputs")); }

class JqState {
 public:
  JqState() : jq_(Jq().jq_init()) {}
  ~JqState() {
    if (jq_ != nullptr) Jq().jq_teardown(&jq_);
  }
  JqState(const JqState&) = delete;
  JqState& operator=(const JqState&) = delete;
  jq_state* get() const { return jq_; }

 private:
  jq_state* jq_;
};

// The text of an error value: strings as they are, other values as JSON.
std::string ErrorText(jv message) {
  std::string text;
  if (Jq().jv_get_kind(message) == JV_KIND_STRING) {
    text = Jq().jv_string_value(message);
    Jq().jv_free(message);
  } else {
    jv dumped = Jq().jv_dump_string(message, 0);
    text = Jq().jv_string_value(dumped);
    Jq().jv_free(dumped);
  }
  return text;
}

Error QueryError(const std::string& text) { return fmtx::Wrapf("jq query error: %w", Error::New(text)); }

// Collects the written text of each result of a started query; stops at the
// first error.
Result<std::vector<std::string>> CollectResults(jq_state* jq) {
  std::vector<std::string> results;
  for (;;) {
    jv next = Jq().jq_next(jq);
    if (!JvIsValid(next)) {
      if (Jq().jv_invalid_has_msg(Jq().jv_copy(next))) return QueryError(ErrorText(Jq().jv_invalid_get_msg(next)));
      Jq().jv_free(next);
      break;
    }
    std::string written;
    if (Status status = WriteJv(next, written); !status.ok()) return QueryError(status.error().Message());
    results.push_back(std::move(written));
  }
  if (Jq().jq_halted(jq)) {
    // `halt` ends the results normally; `halt_error` sets an exit code and is a failure.
    jv exit_code = Jq().jq_get_exit_code(jq);
    bool failed = JvIsValid(exit_code);
    Jq().jv_free(exit_code);
    if (failed) return QueryError(ErrorText(Jq().jq_get_error_message(jq)));
  }
  return results;
}

}  // namespace

std::string NormalizeQuery(std::string_view field) {
  std::string query;
  query.reserve(field.size() + 1);
  if (field.empty() || field.front() != '.') query += '.';
  query.append(field);
  return query;
}

JqInput::JqInput(std::string_view written) : loaded_(LoadJq(nullptr) != nullptr) {
  if (loaded_ && !WrittenToJv(written, value_)) value_ = Jq().jv_null();
}

JqInput::~JqInput() {
  if (loaded_) Jq().jv_free(value_);
}

Result<std::string> ApplyQuery(const JqInput& input, std::string_view field) {
  // The library loads once: if it is here now, it was when the input was made.
  if (std::string why; LoadJq(&why) == nullptr) return Error::New(why);
  const std::string query = NormalizeQuery(field);
  std::string messages;  // outlives the jq state whose callback writes here
  JqState state;
  jq_state* jq = state.get();
  if (jq == nullptr) return Error::New("failed to start jq");

  Jq().jq_set_error_cb(jq, CollectMessage, &messages);
  Jq().jq_set_debug_cb(jq, IgnoreDebugMessage, nullptr);
  Jq().jq_set_input_cb(jq, NoMoreInputs, nullptr);
  // Without a search path, a query with `import` trips an assertion in libjq.
  Jq().jq_set_attr(jq, Jq().jv_string("JQ_LIBRARY_PATH"), Jq().jv_array());

  // `stderr` writes its input to standard error itself, past the masking of
  // secrets and the escaping of outside text: it passes its input on and
  // writes nothing. Only a query that names it is given the definition, so
  // that every other query compiles, and fails, as written.
  const std::string program = query.find("stderr") == std::string::npos ? query : "def stderr: .; " + query;
  if (!Jq().jq_compile(jq, program.c_str())) {
    if (messages.empty()) messages = "compile error";
    return fmtx::Wrapf("failed to parse jq query %q: %w", query, Error::New(messages));
  }
  Jq().jq_start(jq, input.Copy(), 0);
  ML_ASSIGN_OR_RETURN(std::vector<std::string> results, CollectResults(jq));
  if (results.empty()) return Error::New(fmtx::Sprintf("no results from jq query %q", query));
  return GatheredResults(results);
}

}  // namespace ml::output
