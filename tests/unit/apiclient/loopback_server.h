// A loopback HTTP server for the client tests: records every request as it
// arrived and answers with the responses queued by the test. It is strict, as
// HTTP mocking libraries are: a request that finds no queued answer, and an
// answer still queued when the server goes, fail the test that owns it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ml::testing {

struct RecordedRequest {
  std::string method;
  std::string target;        // raw path and query, as sent
  httplib::Headers headers;  // names compared without regard to case
  std::string body;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "" : it->second;
  }
  bool HasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

struct CannedResponse {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

// The answer of a call that only needs to succeed.
inline CannedResponse Completed() { return {200, R"({"completed":true})", "application/json", {}}; }

class LoopbackServer {
 public:
  LoopbackServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Patch(".*", handler);
    server_.Delete(".*", handler);
    // closing after each answer lets the server stop without waiting for idle connections
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 200 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
    for (const auto& request : unexpected_) ADD_FAILURE() << "request nobody expected: " << request;
    if (!responses_.empty()) ADD_FAILURE() << responses_.size() << " queued answer(s) nobody asked for";
  }

  std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }
  void Queue(CannedResponse response) {
    std::lock_guard<std::mutex> lock(mu_);
    responses_.push_back(std::move(response));
  }
  std::vector<RecordedRequest> Requests() {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(mu_);
    RecordedRequest recorded{req.method, req.target, {}, req.body};
    for (const auto& [k, v] : req.headers) {
      if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
        recorded.headers.emplace(k, v);
    }
    requests_.push_back(std::move(recorded));
    if (responses_.empty()) {
      unexpected_.push_back(req.method + " " + req.target);
      res.status = 500;
      res.set_content("no answer queued for this request", "text/plain");
      return;
    }
    CannedResponse answer = responses_.front();
    responses_.pop_front();
    res.status = answer.status;
    for (const auto& [k, v] : answer.headers) res.set_header(k, v);
    if (!answer.body.empty()) res.set_content(answer.body, answer.content_type.c_str());
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::deque<CannedResponse> responses_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::string> unexpected_;
};

}  // namespace ml::testing
