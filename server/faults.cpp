/*
 * Parses fault specifications and keeps the list of armed faults. ParseFault turns a text such as
 * "status=503,delay=200" into a Fault, Arm queues it with its match rules and counts, and Take
 * hands it out to a matching request while counting it down. Fault::Text goes the other way, for
 * Describe. The four board methods take the same mutex, since they share the list.
 */
#include "faults.h"

#include <charconv>

#include "run_progress.h"

namespace standin {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number must fill the whole text: "12x", "+5" and an empty text all give nullopt, as does a
// value too large for T.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Writes the parts in a fixed order, whatever order they were given in. A delay of 0 is left out,
// being the same as no delay.
std::string Fault::Text() const {
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ",") + part; };
  if (delayMs > 0) add("delay=" + std::to_string(delayMs));
  if (status) add("status=" + std::to_string(*status));
  if (malformed) add("malformed");
  if (truncated) add("truncated");
  if (close) add("close");
  if (contentType) add("content-type=" + *contentType);
  if (hugeBytes) add("huge=" + std::to_string(*hugeBytes));
  if (progressMs) add("progress=" + std::to_string(*progressMs));
  for (const auto& [id, message] : failingNodes) add("fail-node=" + std::to_string(id) + ":" + message);
  return out;
}

ml::Result<Fault> ParseFault(std::string_view spec) {
  Fault fault;
  bool any = false;
  // Each turn cuts one part off the front. Without a comma, substr takes the whole rest and spec
  // becomes empty, which ends the loop.
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    std::string_view part = Trim(spec.substr(0, comma));
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    // Stray commas are tolerated, so "close," parses; a spec of nothing but commas leaves `any`
    // false and fails at the end.
    if (part.empty()) continue;
    const size_t equals = part.find('=');
    const std::string_view name = Trim(part.substr(0, equals));
    // Only the first "=" splits, so "content-type=text/html; charset=utf-8" keeps its second one
    // in the value. The flag faults below require an empty value: "close=" passes, "close=1" is
    // unknown.
    const std::string_view value = equals == std::string_view::npos ? "" : Trim(part.substr(equals + 1));
    any = true;
    if (name == "status") {
      auto status = ParseNumber<int>(value);
      if (!status || *status < 100 || *status > 599) {
        return ml::Error::New("fault status must be a number from 100 to 599, got '" + std::string(value) + "'");
      }
      fault.status = *status;
    } else if (name == "delay") {
      auto delay = ParseNumber<int>(value);
      if (!delay || *delay < 0 || *delay > 600000) {
        return ml::Error::New("fault delay must be milliseconds from 0 to 600000, got '" + std::string(value) + "'");
      }
      fault.delayMs = *delay;
    } else if (name == "progress") {
      auto delay = ParseNumber<int>(value);
      if (!delay || *delay < 0 || *delay > kMaxResultDelayMs) {
        return ml::Error::New("fault progress must be milliseconds from 0 to 600000, got '" + std::string(value) + "'");
      }
      fault.progressMs = *delay;
    } else if (name == "fail-node") {
      auto failing = ParseFailingNode(value);
      if (!failing.ok()) return ml::Error::New("fault fail-node: " + failing.error().Message());
      // Repeated fail-node parts add up, whereas a repeated status or delay overwrites the earlier
      // one.
      fault.failingNodes.push_back(std::move(failing).value());
    } else if (name == "huge") {
      auto size = ParseNumber<size_t>(value);
      // The limit itself, 4294967296 bytes, is still accepted.
      if (!size || *size > (size_t{1} << 32)) {
        return ml::Error::New("fault huge must be a byte count up to 4 GiB, got '" + std::string(value) + "'");
      }
      fault.hugeBytes = *size;
    } else if (name == "content-type") {
      if (value.empty()) return ml::Error::New("fault content-type needs a value");
      fault.contentType = std::string(value);
    } else if (name == "malformed" && value.empty()) {
      fault.malformed = true;
    } else if (name == "truncated" && value.empty()) {
      fault.truncated = true;
    } else if (name == "close" && value.empty()) {
      fault.close = true;
    } else {
      return ml::Error::New("unknown fault '" + std::string(part) + "'");
    }
  }
  if (!any) return ml::Error::New("empty fault");
  return fault;
}

void FaultBoard::Arm(std::string match, std::string method, Fault fault, int times, int skip) {
  std::lock_guard lock(mutex_);
  armed_.push_back({std::move(match), std::move(method), std::move(fault), times, skip});
}

// The first entry in arming order that matches and has no skips left wins, and later entries stay
// untouched for that request.
std::optional<Fault> FaultBoard::Take(std::string_view method, std::string_view path) {
  std::lock_guard lock(mutex_);
  for (auto it = armed_.begin(); it != armed_.end(); ++it) {
    // This is a plain prefix test, so "/api/v4/tests" also catches "/api/v4/tests/enumeration",
    // and an empty match catches every path.
    if (path.substr(0, it->match.size()) != it->match) continue;
    if (!it->method.empty() && it->method != method) continue;
    // A skipped request uses up one skip and may still hit a later entry. With skip 2 and times 1,
    // the third matching request gets the fault.
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Copied first because erase destroys the entry. The loop returns right after, so the
    // invalidated iterator is never advanced.
    Fault fault = it->fault;
    // Negative counts fail the first test and stay armed until Clear; a count of 2 goes to 1, then
    // to 0 and is removed.
    if (it->remaining > 0 && --it->remaining == 0) armed_.erase(it);
    return fault;
  }
  return std::nullopt;
}

void FaultBoard::Clear() {
  std::lock_guard lock(mutex_);
  armed_.clear();
}

nlohmann::json FaultBoard::Describe() const {
  std::lock_guard lock(mutex_);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& armed : armed_) {
    // "times" and "skip" show what is left, not what was armed, so they shrink as requests arrive.
    nlohmann::json item = {
        {"match", armed.match}, {"method", armed.method}, {"fault", armed.fault.Text()}, {"times", armed.remaining}};
    if (armed.skip > 0) item["skip"] = armed.skip;
    list.push_back(std::move(item));
  }
  return list;
}

}  // namespace standin
