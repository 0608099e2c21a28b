// The service's answer envelope: completed, data, errors, messages, traceId, usageLimits.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace standin {

// A fresh trace identifier, as the service puts in every answer.
std::string NewTraceId();

// A completed answer carrying `data` (and informational `messages`, possibly empty).
nlohmann::json SuccessEnvelope(nlohmann::json data, nlohmann::json messages = nlohmann::json::array());

// A failed answer: `errors` holds one message model per text, with `id` the given code.
nlohmann::json ErrorEnvelope(const std::string& code, const std::vector<std::string>& messages);

// Writes the envelope as the response body with the JSON content type.
void WriteJson(httplib::Response& res, int status, const nlohmann::json& body);

// Shorthand for an error answer.
void WriteError(httplib::Response& res, int status, const std::string& code, const std::vector<std::string>& messages);

}  // namespace standin
