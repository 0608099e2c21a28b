// Requests whose answers are taken as they come, through libcurl's multi
// interface, against a real loopback server: sent at once, answered as they
// come, cut by time limits, woken by cancellation, and dumped with
// credentials removed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "internal/context/cancellation.h"
#include "internal/context/request_timeout.h"
#include "internal/httpx/curl_stream_transport.h"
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
  SlowServer() {
    server_.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const int now = ++active_;
      int seen = most_;
      while (now > seen && !most_.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
      res.set_content("{\"name\":\"" + req.get_param_value("name") + "\",\"password\":\"p\"}", "application/json");
      res.set_header("Set-Cookie", "session=secret");
      --active_;
    });
    // /parts/<bytes>/<first>: `first` bytes of the body at once, the rest
    // once the test releases them (or after five seconds).
    server_.Get(R"(/parts/(\d+)/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const size_t size = std::stoul(req.matches[1]);
      const size_t first = std::stoul(req.matches[2]);
      // A type the server does not compress: a compressed first part would be
      // held back until the body ends.
      res.set_chunked_content_provider("application/octet-stream",
                                       [this, size, first](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                           const std::string part(first, 'x');
                                           sink.write(part.data(), part.size());
                                           return true;
                                         }
                                         for (int i = 0; i < 500 && !released_; ++i) std::this_thread::sleep_for(10ms);
                                         const std::string part(size - first, 'x');
                                         sink.write(part.data(), part.size());
                                         sink.done();
                                         return true;
                                       });
    });
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 200 && !server_.is_running(); ++i) std::this_thread::sleep_for(5ms);
  }
  ~SlowServer() {
    server_.stop();
    thread_.join();
  }
  std::string Parts(size_t bytes, size_t first) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/parts/" + std::to_string(bytes) + "/" +
           std::to_string(first);
  }
  void ReleaseParts() { released_ = true; }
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
  std::atomic<bool> released_{false};
};

// Authorization is the first header on purpose: the dump test reads headers[0] to see that the
// token is still there.
HttpRequest Get(const std::string& url, Context ctx = Context::Background()) {
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.headers = {{"Authorization", "Bearer secret-token"}, {"Accept", "application/json"}};
  request.context = std::move(ctx);
  return request;
}

// The flag is atomic because a test sets it from one thread while another waits in the transport.
class FlagCancellation : public Cancellation {
 public:
  bool Cancelled() const override { return flag; }
  std::atomic<bool> flag{false};
};
// Receives until `count` answers came (or twenty waits passed), by key.
std::map<uint64_t, Result<HttpResponse>> ReceiveAll(apiclient::StreamRoundTripper& transport, size_t count,
                                                    std::vector<uint64_t>* order = nullptr) {
  // Keys must differ within one call: emplace keeps the first answer for a key and drops a later
  // one, so a repeated key would never reach the count. With 2 s per wait the loop gives up after
  // about 40 s at most.
  std::map<uint64_t, Result<HttpResponse>> answers;
  for (int i = 0; i < 20 && answers.size() < count; ++i) {
    for (apiclient::KeyedResponse& answer : transport.Receive(2s)) {
      if (order != nullptr) order->push_back(answer.first);
      answers.emplace(answer.first, std::move(answer.second));
    }
  }
  return answers;
}

TEST(CurlStreamTransportTest, SendsAtOnceAndHandsAnswersBackAsTheyCome) {
  SlowServer server;
  CurlStreamTransport transport;
  // The delays fall from 500 ms for key 0 to 100 ms for key 4, so the last request sent should be
  // the first one answered.
  for (uint64_t i = 0; i < 5; ++i) transport.Send(i, Get(server.URL(500 - 100 * i, "n" + std::to_string(i))));
  std::vector<uint64_t> order;
  auto answers = ReceiveAll(transport, 5, &order);
  ASSERT_EQ(answers.size(), 5u);
  for (uint64_t i = 0; i < 5; ++i) {
    const Result<HttpResponse>& answer = answers.at(i);
    ASSERT_TRUE(answer.ok()) << answer.error().Message();
    EXPECT_EQ(answer->status_code, 200);
    EXPECT_EQ(answer->body, "{\"name\":\"n" + std::to_string(i) + "\",\"password\":\"p\"}");
  }
  EXPECT_EQ(order.front(), 4u);       // the quickest answer is not held back by the slow ones
  EXPECT_EQ(server.MostAtOnce(), 5);  // all five were being answered at the same time

  // More requests on the same transport, and a wait with nothing on its way.
  transport.Send(7, Get(server.URL(10, "again")));
  EXPECT_TRUE(ReceiveAll(transport, 1).at(7).ok());
  // A wait of zero with no request open returns an empty list instead of blocking.
  EXPECT_TRUE(transport.Receive(0ms).empty());
}

TEST(CurlStreamTransportTest, AnswersArrivingTogetherShareTheCeiling) {
  SlowServer server;
  CurlLimits limits;
  limits.answer.max_response_size = 1000;
  CurlStreamTransport transport(limits);
  // Each answer alone is within the ceiling; the first parts of any two side
  // by side are not. No answer ends before the test lets it.
  for (uint64_t i = 0; i < 3; ++i) transport.Send(i, Get(server.Parts(900, 600)));
  auto answers = ReceiveAll(transport, 1);
  server.ReleaseParts();
  for (auto& [key, answer] : ReceiveAll(transport, 3 - answers.size())) answers.emplace(key, std::move(answer));
  ASSERT_EQ(answers.size(), 3u);
  size_t refused = 0;
  for (auto& [key, answer] : answers) {
    if (answer.ok()) {
      EXPECT_EQ(answer->body.size(), 900u) << key;
      continue;
    }
    ++refused;
    EXPECT_NE(answer.error().Message().find("the answers arriving together are larger than the limit of 1000 bytes"),
              std::string::npos)
        << answer.error().Message();
  }
  EXPECT_GE(refused, 1u);
  // What ended no longer counts: one at a time, each arrives whole.
  for (uint64_t i = 10; i < 13; ++i) {
    transport.Send(i, Get(server.Parts(900, 600)));
    auto alone = ReceiveAll(transport, 1);
    ASSERT_TRUE(alone.at(i).ok()) << alone.at(i).error().Message();
    EXPECT_EQ(alone.at(i)->body.size(), 900u);
  }
}

// The second constructor argument caps the connections. HTTP/1.1 serves one request at a time on
// each, so of four requests two run and two wait their turn, and the server sees no more than two
// together.
TEST(CurlStreamTransportTest, HTTP1SpreadsOverAFewConnections) {
  SlowServer server;
  CurlStreamTransport transport(CurlLimits{}, 2);
  for (uint64_t i = 0; i < 4; ++i) transport.Send(i, Get(server.URL(100, "n")));
  auto answers = ReceiveAll(transport, 4);
  ASSERT_EQ(answers.size(), 4u);
  for (auto& [key, answer] : answers) EXPECT_TRUE(answer.ok()) << key;
  EXPECT_EQ(server.MostAtOnce(), 2);
}

// Sends a good request, one with an unknown scheme, one to a port that refuses and one that runs
// out of time. Each must come back under its own key, so even a request that could never be sent
// gives an answer from Receive.
TEST(CurlStreamTransportTest, EachRequestFailsOnItsOwn) {
  SlowServer server;
  CurlStreamTransport transport;
  const std::string late = server.URL(1200, "late");
  transport.Send(0, Get(server.URL(10, "a")));
  transport.Send(1, Get("ftp://127.0.0.1/x"));
  transport.Send(2, Get("http://127.0.0.1:1/refused"));
  // The limit of 200 ms travels in the request's context and ends well before the 1200 ms the
  // server takes.
  transport.Send(3, Get(late, WithRequestTimeout(Context::Background(), 200ms)));
  auto answers = ReceiveAll(transport, 4);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_TRUE(answers.at(0).ok());
  ASSERT_FALSE(answers.at(1).ok());
  EXPECT_EQ(answers.at(1).error().Message(), "Get \"ftp://127.0.0.1/x\": unsupported protocol scheme \"ftp\"");
  ASSERT_FALSE(answers.at(2).ok());
  EXPECT_EQ(answers.at(2).error().Message().rfind("Get \"http://127.0.0.1:1/refused\": ", 0), 0u);
  ASSERT_FALSE(answers.at(3).ok());
  // The first letter is left out so that "Timed out" and "timed out" both match.
  EXPECT_NE(answers.at(3).error().Message().find("imed out"), std::string::npos) << answers.at(3).error().Message();
}

TEST(CurlStreamTransportTest, ACancellationWakesTheWaitAndTheRequestStaysOnItsWay) {
  SlowServer server;
  CurlStreamTransport transport;
  auto cancellation = std::make_shared<FlagCancellation>();
  // The answer needs 1500 ms and the flag is set after 300 ms. An empty result therefore shows
  // that the wait ended early, and not because an answer came. The transport is declared after the
  // server, so it is destroyed first, while this request is still open.
  transport.Send(1, Get(server.URL(1500, "slow"), WithCancellation(Context::Background(), cancellation)));
  std::thread stopper([&] {
    std::this_thread::sleep_for(300ms);
    cancellation->flag = true;
  });
  // Without the wake-up this wait would last until the slow answer came.
  std::vector<apiclient::KeyedResponse> woken = transport.Receive(10s);
  stopper.join();
  EXPECT_TRUE(woken.empty());
}

TEST(CurlStreamTransportTest, TheDumpLeavesOutCredentials) {
  SlowServer server;
  std::string logged;
  log::Instance().Reset();
  log::Instance().Configure(2);
  log::Instance().SetSink([&](std::string_view line) { logged += line; });
  // The plain transport may be null because this test uses only Send and Receive, which go to the
  // streaming one.
  SafeLogRoundTripper tripper(nullptr, true, std::make_shared<CurlStreamTransport>());
  HttpRequest first = Get(server.URL(10, "a"));
  // Sent from a named variable so that its headers can be checked afterwards for changes made by
  // the redaction.
  tripper.Send(0, first);
  tripper.Send(1, Get(server.URL(10, "b")));
  auto answers = ReceiveAll(tripper, 2);
  // Detached before the first ASSERT: a failing one leaves the function at once, and the sink
  // would keep a reference to the dead local string.
  log::Instance().SetSink(nullptr);
  log::Instance().Reset();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(answers.at(0).ok());
  EXPECT_EQ(answers.at(0)->body, "{\"name\":\"a\",\"password\":\"p\"}");  // the caller gets what came
  // An empty value here means that the header was removed from what the caller gets.
  EXPECT_EQ(apiclient::HeaderValue(answers.at(0)->headers, "Set-Cookie"), "");
  EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[HTTP Request]:\nGET /slow/10?name=a HTTP/1.1\r\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("[HTTP Request]:\nGET /slow/10?name=b HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(logged.find("{\"name\":\"b\",\"password\":\"REDACTED\"}"), std::string::npos);
  EXPECT_EQ(first.headers[0].second, "Bearer secret-token");  // the real request keeps it
}

}  // namespace
}  // namespace ml::httpx
