/*
 * Makes up the result record of one node in an instant run. ResultRecord seeds a random generator
 * from the run and node IDs, so asking again for the same pair gives the same figures. Timings
 * draws five values for a step, and these feed the step, the web record and the totals; the ping
 * figures are drawn last from the same generator. Adding, dropping or moving a draw therefore
 * changes the figures that come after it.
 */
#include "result_records.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <string>

#include "scheduled_rules.h"

namespace standin {
namespace {

using nlohmann::json;

struct Metric {
  int id;
  const char* name;
};
// The order must match the values that Timings returns, since the two are paired by position.
constexpr Metric kTimings[] = {{1, "DNS"}, {2, "Connect"}, {3, "SSL"}, {4, "Wait"}, {5, "Load"}};
constexpr Metric kTestTime = {6, "Test Time"};
// The error code of a node whose test failed; any non-zero code marks a failure.
constexpr int kTestErrorCode = 12002;

// Gives the time in UTC. With millis set, the fraction is padded to three digits, so 7 ms is
// written as .007.
std::string Rfc3339(std::chrono::system_clock::time_point when, bool millis) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = text;
  if (millis) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms));
    out += fraction;
  }
  return out + "Z";
}

// Keeps one decimal, so 12.34 becomes 12.3.
double Round(double value) { return std::round(value * 10.0) / 10.0; }

// The index of a field is the position of its value in the items arrays. Pass true where those
// arrays end with the total, as a sixth value.
json MetricFields(bool with_total) {
  json fields = json::array();
  int index = 0;
  for (const auto& metric : kTimings) {
    fields.push_back(
        {{"index", index++}, {"name", metric.name}, {"metricType", {{"id", metric.id}, {"name", metric.name}}}});
  }
  if (with_total) {
    fields.push_back(
        {{"index", index}, {"name", kTestTime.name}, {"metricType", {{"id", kTestTime.id}, {"name", kTestTime.name}}}});
  }
  return fields;
}

// Timings in milliseconds: DNS, connect, SSL, wait, load. Far nodes are slower.
std::vector<double> Timings(std::mt19937& random, const MonitoringNode& node) {
  // Distance comes from the last two digits of the ID: node 101 gets 1.25 and node 106 gets 2.5.
  // The connect time of node 106 thus lies between 18 and about 29 ms.
  const double distance = 1.0 + static_cast<double>(node.id % 100) / 4.0;
  std::uniform_real_distribution<double> jitter(0.8, 1.3);
  // A braced list is evaluated from left to right, so the draws happen in a fixed order. Wait
  // grows by a fixed 6 ms for each unit of distance, and load does not depend on it.
  return {Round(4.0 * distance * jitter(random)), Round(9.0 * distance * jitter(random)),
          Round(14.0 * distance * jitter(random)), Round(48.0 * jitter(random) + 6.0 * distance),
          Round(12.0 * jitter(random))};
}

// Rounds again, because adding decimals in binary can leave tiny remainders.
double Sum(const std::vector<double>& values) {
  double total = 0;
  for (double v : values) total += v;
  return Round(total);
}

std::string HostOf(const json& instant_test) {
  std::string url = instant_test.value("url", json()).is_string() ? instant_test["url"].get<std::string>() : "";
  const size_t scheme = url.find("://");
  if (scheme != std::string::npos) url = url.substr(scheme + 3);
  url = url.substr(0, url.find_first_of("/?:"));
  return url.empty() ? "api.example.com" : url;
}

json WebRecord(int index, const std::string& host, const std::string& path, const std::vector<double>& timings,
               const MonitoringNode& node) {
  return {{"itemIndex", index},
          {"connectionId", index + 1},
          {"contentType", "application/json"},
          {"ipAddress", "192.0.2." + std::to_string(10 + index)},
          {"isSsl", true},
          {"isKeepAlive", true},
          {"isGzipped", true},
          {"isCached", false},
          {"inCriticalPath", true},
          {"methodType", {{"id", 0}, {"name", "GET"}}},
          {"responseCode", 200},
          {"items", timings},
          {"navigationUrl",
           {{"absoluteUri", "https://" + host + path}, {"host", host}, {"pathAndQuery", path}, {"scheme", "https"}}},
          {"refererAbsoluteUri", nullptr},
          {"responseHeadersUrl",
           "https://results.standin.invalid/headers/" + std::to_string(node.id) + "/" + std::to_string(index)}};
}

}  // namespace

// A stepId narrows just the list of transaction steps; totals, web records and ping data still
// cover the whole test. A step outside the test's range is an error.
ml::Result<json> ResultRecord(const InstantRun& run, const MonitoringNode& node, std::optional<int> stepId) {
  // For run 3 on node 101 the seed is 3 * 1009 + 101 = 3128.
  std::mt19937 random(static_cast<unsigned>(run.id * 1009 + node.id));
  const json& test = run.instantTest;
  // If the test yields no type ID, the zero sends it to the form with two steps and no images.
  const bool playwright = IdentityId(test, "instantTestType").value_or(0) == 25;
  const int step_count = playwright ? 3 : 2;
  if (stepId && (*stepId < 1 || *stepId > step_count)) {
    return ml::Error::New("Step " + std::to_string(*stepId) + " does not exist in instant test " +
                          std::to_string(run.id) + "; it has steps 1 to " + std::to_string(step_count) + ".");
  }
  const std::string host = HostOf(test);
  // The product is taken modulo 900 before the sum, so nodes start 1500 to 2399 ms after the run.
  // For node 101, 3737 % 900 is 137, which gives 1637 ms.
  const auto ran_at = run.started + std::chrono::milliseconds(1500 + node.id * 37 % 900);

  json steps = json::array();
  json web_items = json::array();
  json all_timings = json::array();
  std::vector<double> totals(std::size(kTimings), 0.0);
  for (int step = 1; step <= step_count; ++step) {
    const std::vector<double> timings = Timings(random, node);
    for (size_t i = 0; i < timings.size(); ++i) totals[i] = Round(totals[i] + timings[i]);
    // Step 1 opens the root path and later steps count pages from 1, so step 3 loads page 2.
    const std::string path = step == 1 ? "/" : "/v1/items?page=" + std::to_string(step - 1);
    web_items.push_back(WebRecord(step - 1, host, path, timings, node));
    // This must stay below the draws, the totals and the web record. Skipping sooner would shift
    // the random sequence and give a step other figures when it is asked for alone.
    if (stepId && *stepId != step) continue;
    json items = timings;
    // The total goes on a copy, so that timings keeps its five values for the loop over kTimings
    // below.
    items.push_back(Sum(timings));
    json metrics = json::array();
    for (size_t i = 0; i < timings.size(); ++i) {
      metrics.push_back({{"name", kTimings[i].name},
                         {"metricType", {{"id", kTimings[i].id}, {"name", kTimings[i].name}}},
                         {"value", timings[i]}});
    }
    // Steps are set 400 ms apart whatever their timings, so step 2 starts 800 ms after the node's
    // start.
    steps.push_back({{"stepNumber", step},
                     {"stepName", step == 1 ? "Open start page" : "Load page " + std::to_string(step - 1)},
                     {"testUri", "https://" + host + path},
                     {"actualRunTime", Rfc3339(ran_at + std::chrono::milliseconds(400 * step), true)},
                     {"httpMethodType", {{"id", 0}, {"name", "GET"}}},
                     {"isPost", false},
                     {"isLogable", true},
                     {"hasScreenShot", playwright},
                     {"hasFilmStrip", playwright},
                     {"items", items},
                     {"metrics", metrics}});
    all_timings.push_back(items);
  }
  json total_items = totals;
  total_items.push_back(Sum(totals));

  // Values and field lists must agree in length: total_items and the steps' items hold six values
  // and go with MetricFields(true), while web records and hosts hold five and go with
  // MetricFields(false).
  json result = {
      {"failedVerb", nullptr},
      {"scriptErrors", json::array()},
      {"metrics", {{"fields", MetricFields(true)}, {"items", total_items}}},
      {"webRecords", {{"fields", MetricFields(false)}, {"items", web_items}}},
      {"hosts", {{"fields", MetricFields(false)}, {"metrics", json::array({{{"hostName", host}, {"items", totals}}})}}},
      {"transactionData",
       {{"items", total_items},
        {"metrics", MetricFields(true)},
        {"transactionSteps", {{"metrics", MetricFields(true)}, {"transactionSteps", steps}}}}},
  };
  if (playwright) {
    const std::string base =
        "https://results.standin.invalid/images/" + std::to_string(run.id) + "/" + std::to_string(node.id);
    // The final image is dated at the sum of all the steps' timings, with the fraction of a
    // millisecond cut off. The film frames below are at 0, 250 and 500 ms.
    result["screenshot"] = {{"url", base + "/final.png"},
                            {"widthInPixel", 1366},
                            {"heightInPixel", 768},
                            {"timeOffsetMSec", static_cast<int>(Sum(totals))}};
    json film = json::array();
    for (int frame = 0; frame < 3; ++frame) {
      film.push_back({{"url", base + "/frame" + std::to_string(frame) + ".png"},
                      {"widthInPixel", 320},
                      {"heightInPixel", 180},
                      {"timeOffsetMSec", frame * 250}});
    }
    result["filmStripImages"] = film;
  }

  std::uniform_real_distribution<double> rtt(1.0, 4.0);
  json round_trips = json::array();
  double rtt_total = 0;
  for (int probe = 0; probe < 4; ++probe) {
    // The factor again uses the last two digits of the ID. For node 106 it is 7, so its round
    // trips lie between 7 and 27 ms once the fraction is cut.
    const int value = static_cast<int>(rtt(random) * (1 + node.id % 100));
    round_trips.push_back(value);
    rtt_total += value;
  }
  // The latency flag compares the average before rounding. With draws below 4, it can pass 150
  // just when the last two digits of the node ID are 37 or more.
  const json ping = {{"hostName", host},
                     {"ipAddress", "192.0.2.10"},
                     {"packetsSent", 4},
                     {"packetsSentSuccess", 4},
                     {"packetLoss", 0.0},
                     {"averageRoundTripTime", Round(rtt_total / 4.0)},
                     {"jitter", Round(rtt(random))},
                     {"roundTripTimes", round_trips},
                     {"hasHighLatency", rtt_total / 4.0 > 150.0},
                     {"isDebugData", false},
                     {"isRepeating", false}};

  const std::string monitor_version = playwright ? "Chrome 126.0.6478.126" : "API 3.8.2";
  // Run 3 on node 101 gives the record ID 3101. These IDs stay distinct as long as node IDs are
  // below 1000. The report window is the start time cut down to the full minute.
  json record = {{"id", run.id * 1000 + node.id},
                 {"actualRuntime", Rfc3339(ran_at, true)},
                 {"actualRuntimeInUnixTimeMilliseconds",
                  std::chrono::duration_cast<std::chrono::milliseconds>(ran_at.time_since_epoch()).count()},
                 {"reportWindowTime", Rfc3339(std::chrono::floor<std::chrono::minutes>(ran_at), false)},
                 {"monitorType", test.value("monitorType", json::object())},
                 {"monitorVersion", monitor_version},
                 {"node", NodeJson(node)},
                 {"errorMessage", nullptr},
                 {"publicLink",
                  "https://results.standin.invalid/instant/" + std::to_string(run.id) + "/" + std::to_string(node.id)},
                 {"pingData", ping},
                 {"testResult", result}};
  // A node that could not measure still completes its run; its record says what went wrong.
  if (auto failing = run.progress.failingNodes.find(node.id); failing != run.progress.failingNodes.end()) {
    // This has to follow the building of the record, because it overwrites the null set there.
    // Timings and ping data stay as they are for a node that succeeds.
    record["errorMessage"] = failing->second;
    record["primaryErrorData"] = {
        {"id", kTestErrorCode}, {"name", "TestError"}, {"message", failing->second}, {"isWarning", false}};
  }
  return record;
}

}  // namespace standin
