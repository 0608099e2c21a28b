#include "internal/api/error_handling.h"

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/value.h"
#include "internal/jsonx/white_space.h"
#include "internal/log/logger.h"
#include "internal/redact/redact.h"

namespace ml::api {

namespace {

// Searches depth first and stops at the first sensitive key, whatever its value; a plain value
// gives false.
bool HasSensitiveKey(const jsonx::Value& value) {
  if (value.IsObject()) {
    for (const auto& [key, member] : value.AsObject()) {
      if (redact::isSensitiveKey(key, redact::kSensitiveJSONKeys) || HasSensitiveKey(member)) return true;
    }
  } else if (value.IsArray()) {
    for (const auto& element : value.AsArray()) {
      if (HasSensitiveKey(element)) return true;
    }
  }
  return false;
}

// A body in a log line is cut after this many bytes: an answer may be as
// large as the answer ceiling, and a megabyte of HTML or of a broken answer
// helps no one reading a CI log. What was cut is said.
constexpr size_t kLoggedBodyBytes = size_t{64} << 10;

std::string CutForLog(std::string text) {
  if (text.size() <= kLoggedBodyBytes) return text;
  size_t cut = kLoggedBodyBytes;
  // Not inside a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  const size_t left_out = text.size() - cut;
  text.resize(cut);
  text += fmtx::Sprintf("... (%d more bytes)", left_out);
  return text;
}

}  // namespace

std::string BodyForLog(const std::string& body) {
  // Bodies without secrets are logged byte for byte; only those holding one are re-written.
  auto parsed = jsonx::Parse(body);
  if (!parsed.ok() || !HasSensitiveKey(*parsed)) return CutForLog(body);
  return CutForLog(redact::redactJSON(body, redact::kSensitiveJSONKeys));
}

// Surrounding white space is ignored, but a quoted "null" is a string and does not match.
bool IsJSONNull(const std::string& body) { return jsonx::TrimWhiteSpace(body) == "null"; }

std::optional<std::string> ErrorBodyToRead(const Error& error, const std::optional<apiclient::HttpResponse>& response) {
  if (!error) return std::nullopt;
  std::string body;
  // Other kinds of error leave the body empty, which HandleAPIError does not decode.
  if (const auto* generic = error.As<apiclient::GenericOpenAPIError>()) body = generic->Body();
  // Only 500 ends here; a 503 body is still handed back for reading.
  if (response && response->status_code == 500) {
    log::Debug("Internal server error, Response body: %s", BodyForLog(body));
    return std::nullopt;
  }
  return body;
}

void LogErrorBodyParseFailure(const Error& read_error, const std::string& body) {
  log::Error("Error parsing error response body: %v \n Body: %s", read_error, BodyForLog(body));
}

void LogMessageModelErrorMessages(const std::vector<apiclient::MarrowlakeTarnwickViewModelsMessageModel>& messages) {
  for (const auto& message : messages) {
    const std::string* text = message.Message.Get();
    log::Error("API Error: %s", text != nullptr ? CutForLog(*text) : std::string());
  }
}

void LogMessageModelErrorMessages(
    const std::optional<std::vector<apiclient::MarrowlakeTarnwickViewModelsMessageModel>>& messages) {
  if (messages) LogMessageModelErrorMessages(*messages);
}

}  // namespace ml::api
