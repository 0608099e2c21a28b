// Requests sent together through libcurl's multi interface, against a real
// loopback server: all at once, answered in order, cut by time limits and by
// cancellation, and dumped with credentials removed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "internal/context/cancellation.h"
#include "internal/context/request_timeout.h"
#include "internal/httpx/curl_multi_transport.h"
#include "internal/httpx/safe_log_round_tripper.h"
#include "internal/log/logger.h"

namespace ml::httpx {
namespace {

using namespace std::chrono_literals;
using apiclient::HttpRequest;
using apiclient::HttpResponse;

// Answers /slow/<ms>?name=x after that many milliseconds with {"name":"x","password":"p"},
// and keeps the largest number of requests it was answering at once.
class SlowServer {
 public:
  // The handler runs on the pool's worker threads and updates both counters from there, so they
  // are atomic.
  SlowServer() {
    server_.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      // The incremented value counts this request too, so a lone request records 1.
      const int now = ++active_;
      int seen = most_;
      // A failed exchange reloads seen with the current maximum. The loop ends once this count is
      // stored or another thread has recorded one at least as large, so the maximum never goes
      // down.
      while (now > seen && !most_.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
      res.set_content("{\"name\":\"" + req.get_param_value("name") + "\",\"password\":\"p\"}", "application/json");
      res.set_header("Set-Cookie", "session=secret");
      --active_;
    });
    // Each handler blocks its thread while it sleeps, so the pool has to be larger than the
    // biggest batch, which is five. With fewer threads the server, not the transport, would limit
    // MostAtOnce.
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Binding before the thread starts means port_ is set before a test builds a URL. The loop
    // below waits at most 200 times 5 ms, about one second, for the listener.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 200 && !server_.is_running(); ++i) std::this_thread::sleep_for(5ms);
  }
  // Stopping makes the blocking listen call return, so the join can finish. Destroying a thread
  // that is still joinable would terminate the process.
  ~SlowServer() {
    server_.stop();
    thread_.join();
  }
  std::string URL(int ms, const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/slow/" + std::to_string(ms) + "?name=" + name;
  }
  int MostAtOnce() const { return most_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> active_{0};
  std::atomic<int> most_{0};
};

// Authorization has to stay the first header, because the dump test looks it up by index 0. Its
// value contains the word that test searches the log for.
HttpRequest Get(const std::string& url, Context ctx = Context::Background()) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.headers = {{"Authorization", "Bearer secret-token"}, {"Accept", "application/json"}};
  request.context = std::move(ctx);
  return request;
}

// The flag is atomic because a test thread sets it while the batch is running on another thread.
class FlagCancellation : public Cancellation {
 public:
  bool Cancelled() const override { return flag; }
  std::atomic<bool> flag{false};
};

TEST(CurlMultiTransportTest, SendsTogetherAndAnswersInOrder) {
  SlowServer server;
  CurlMultiTransport transport;
  std::vector<HttpRequest> requests;
  // The delays are 300, 250, 200, 150 and 100 ms, so the last request finishes first. Results
  // placed by completion time would put n4 at index 0 and fail the checks below.
  for (int i = 0; i < 5; ++i) requests.push_back(Get(server.URL(300 - 50 * i, "n" + std::to_string(i))));
  auto results = transport.RoundTripAll(requests);
  ASSERT_EQ(results.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(results[i].ok()) << results[i].error().Message();
    EXPECT_EQ(results[i]->status_code, 200);
    EXPECT_EQ(results[i]->body, "{\"name\":\"n" + std::to_string(i) + "\",\"password\":\"p\"}");
  }
  EXPECT_EQ(server.MostAtOnce(), 5);  // all five were being answered at the same time

  // A second batch on the same transport, and an empty one.
  auto again = transport.RoundTripAll(requests);
  EXPECT_TRUE(again[4].ok());
  std::vector<HttpRequest> none;
  EXPECT_TRUE(transport.RoundTripAll(none).empty());
}

TEST(CurlMultiTransportTest, HTTP1SpreadsOverAFewConnections) {
  SlowServer server;
  // The second argument limits the batch to two connections. An HTTP/1.1 connection carries one
  // answer at a time here, so four requests of 100 ms run in pairs and the server sees two at
  // once.
  CurlMultiTransport transport(CurlLimits{}, 2);
  std::vector<HttpRequest> requests;
  for (int i = 0; i < 4; ++i) requests.push_back(Get(server.URL(100, "n")));
  auto results = transport.RoundTripAll(requests);
  for (auto& r : results) EXPECT_TRUE(r.ok());
  EXPECT_EQ(server.MostAtOnce(), 2);
}

TEST(CurlMultiTransportTest, EachRequestFailsOnItsOwn) {
  SlowServer server;
  CurlMultiTransport transport;
  // One batch mixes four outcomes: an answer, a scheme refused by name, a port where the
  // connection fails, and a 200 ms limit against an answer that takes 1200 ms. Each result must
  // stay at its request's index.
  std::vector<HttpRequest> requests = {Get(server.URL(10, "a")), Get("ftp://127.0.0.1/x"),
                                       Get("http://127.0.0.1:1/refused"),
                                       Get(server.URL(1200, "late"), WithRequestTimeout(Context::Background(), 200ms))};
  auto results = transport.RoundTripAll(requests);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(results[0].ok());
  ASSERT_FALSE(results[1].ok());
  EXPECT_EQ(results[1].error().Message(), "Get \"ftp://127.0.0.1/x\": unsupported protocol scheme \"ftp\"");
  ASSERT_FALSE(results[2].ok());
  EXPECT_EQ(results[2].error().Message().rfind("Get \"http://127.0.0.1:1/refused\": ", 0), 0u);
  ASSERT_FALSE(results[3].ok());
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(results[3].error().Message().find("imed out"), std::string::npos) << results[3].error().Message();
}

TEST(CurlMultiTransportTest, ACancellationEndsTheBatch) {
  SlowServer server;
  CurlMultiTransport transport;
  auto cancellation = std::make_shared<FlagCancellation>();
  const Context ctx = WithCancellation(Context::Background(), cancellation);
  // The flag goes up at 300 ms, long after the 10 ms answer and long before the 1500 ms one. The
  // first result must therefore survive the cancellation while the second reports it.
  std::vector<HttpRequest> requests = {Get(server.URL(10, "quick"), ctx), Get(server.URL(1500, "slow"), ctx)};
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    cancellation->flag = true;
  });
  auto results = transport.RoundTripAll(requests);
  stopper.join();
  EXPECT_TRUE(results[0].ok());
  ASSERT_FALSE(results[1].ok());
  EXPECT_EQ(results[1].error().Message(), "Get \"" + requests[1].url + "\": interrupted");
}

TEST(CurlMultiTransportTest, TheDumpOfABatchLeavesOutCredentials) {
  SlowServer server;
  std::string logged;
  // The logger is one instance for the whole process, so it is reset before and after. The sink
  // holds a reference to the local string and must be removed before that string goes away.
  log::Instance().Reset();
  log::Instance().Configure(2);
  log::Instance().SetSink([&](std::string_view line) { logged += line; });
  auto tripper = std::make_shared<SafeLogRoundTripper>(nullptr, true, std::make_shared<CurlMultiTransport>());
  std::vector<HttpRequest> requests = {Get(server.URL(10, "a")), Get(server.URL(10, "b"))};
  auto results = tripper->RoundTripAll(requests);
  log::Instance().SetSink(nullptr);
  log::Instance().Reset();
  ASSERT_TRUE(results[0].ok());
  EXPECT_EQ(results[0]->body, "{\"name\":\"a\",\"password\":\"p\"}");  // the caller gets what came
  EXPECT_EQ(apiclient::HeaderValue(results[0]->headers, "Set-Cookie"), "");
  // Both the bearer token and the cookie set by the server contain this word, so one search covers
  // the request and the response dumps.
  EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[HTTP Request]:\nGET /slow/10?name=a HTTP/1.1\r\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[HTTP Request]:\nGET /slow/10?name=b HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(logged.find("{\"name\":\"b\",\"password\":\"REDACTED\"}"), std::string::npos);
  EXPECT_EQ(requests[0].headers[0].second, "Bearer secret-token");  // the real request keeps it
}

}  // namespace
}  // namespace ml::httpx
