/*
 * Builds the JSON envelopes and writes them to responses. Handlers pass data through
 * SuccessEnvelope and WriteJson, or go straight to WriteError; both kinds of envelope get a new
 * trace ID, but only the successful one carries usage limits and moves the shared request counter.
 */
#include "envelope.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

namespace standin {
namespace {

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // gmtime_r fills the local struct, whereas gmtime would share one static buffer between threads.
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Counts requests so that the usage counters move as a real account's would.
std::atomic<int> g_requests{0};

nlohmann::json UsageLimits() {
  // One atomic step gives each call its own count. Day and hour just grow, while minute wraps by
  // count and not by time: call 301 reports 301, 301 and 1.
  const int count = ++g_requests;
  return {{"clientId", 4711},
          {"lastRequestTimestamp", UtcNow()},
          {"limits", {{"day", 50000}, {"hour", 5000}, {"minute", 300}}},
          {"runs", {{"day", count}, {"hour", count}, {"minute", count % 300}}}};
}

}  // namespace

std::string NewTraceId() {
  // The engine is not thread-safe, so each thread seeds its own. Two 64-bit draws make 32 hex
  // digits, which fit the buffer with their terminator.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(engine()),
                static_cast<unsigned long long>(engine()));
  return text;
}

nlohmann::json SuccessEnvelope(nlohmann::json data, nlohmann::json messages) {
  return {{"completed", true},
          {"data", std::move(data)},
          {"errors", nlohmann::json::array()},
          {"messages", std::move(messages)},
          {"traceId", NewTraceId()},
          {"usageLimits", UsageLimits()}};
}

nlohmann::json ErrorEnvelope(const std::string& code, const std::vector<std::string>& messages) {
  nlohmann::json errors = nlohmann::json::array();
  for (const auto& message : messages) errors.push_back({{"id", code}, {"message", message}});
  return {{"completed", false},
          {"errors", std::move(errors)},
          {"messages", nlohmann::json::array()},
          {"traceId", NewTraceId()}};
}

void WriteJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // With the replace handler, invalid UTF-8 turns into U+FFFD; the default handler would throw.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

void WriteError(httplib::Response& res, int status, const std::string& code, const std::vector<std::string>& messages) {
  WriteJson(res, status, ErrorEnvelope(code, messages));
}

}  // namespace standin
