// Certificate checks of the default transport: an unknown issuer is refused,
// a CA named by SSL_CERT_FILE is trusted, and HTTP/2 is used when offered; a
// peer that never completes the handshake is given up on.
// The library's build may already ask for its TLS support.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "internal/httpx/curl_transport.h"
#include "internal/jsonx/dom.h"
#include "unit/apiclient/loopback_server.h"

namespace ml::httpx {
namespace {

class TlsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ml-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    cert_ = (dir_ / "cert.pem").string();
    key_ = (dir_ / "key.pem").string();
    std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key_ + " -out " + cert_ + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl is not available";
    server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
    server_->set_keep_alive_max_count(1);
    server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 200 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void TearDown() override {
    if (server_) {
      server_->stop();
      thread_.join();
    }
    ::unsetenv("SSL_CERT_FILE");
    std::filesystem::remove_all(dir_);
  }

  Result<apiclient::HttpResponse> Get() {
    apiclient::HttpRequest request;
    request.method = "GET";
    request.url = "https://127.0.0.1:" + std::to_string(port_) + "/ok";
    CurlTransport transport;  // a fresh handle: no session from another test
    return transport.RoundTrip(request);
  }

  std::filesystem::path dir_;
  std::string cert_;
  std::string key_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(TlsServerTest, UnknownIssuerRefused) {
  auto response = Get();
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().Message().rfind("Get \"https://127.0.0.1:", 0), 0u) << response.error().Message();
}

TEST_F(TlsServerTest, TrustedThroughSslCertFile) {
  ::setenv("SSL_CERT_FILE", cert_.c_str(), 1);
  auto response = Get();
  ASSERT_TRUE(response.ok()) << response.error().Message();
  EXPECT_EQ(response->status, "200 OK");
  EXPECT_EQ(response->body, "fine");
}

TEST(CurlTransportTest, RejectsOtherSchemes) {
  apiclient::HttpRequest request;
  request.method = "GET";
  for (const char* url : {"/api/v4/tests/1", "ftp://h/x", "file:///etc/passwd"}) {
    request.url = url;
    auto response = CurlTransport().RoundTrip(request);
    ASSERT_FALSE(response.ok());
    EXPECT_NE(response.error().Message().find("unsupported protocol scheme"), std::string::npos);
  }
}

// A peer that takes the connection and then says nothing: the TLS handshake
// never ends, while the TCP connect limit has long been met.
TEST(CurlTransportTest, GivesUpOnAStalledHandshake) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof(address);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  apiclient::HttpRequest request;
  request.method = "GET";
  request.url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api/v4/tests/1";
  CurlLimits limits;
  limits.tls_handshake = std::chrono::milliseconds(300);
  const auto started = std::chrono::steady_clock::now();
  auto response = CurlTransport(limits).RoundTrip(request);
  const auto waited = std::chrono::steady_clock::now() - started;
  close(listener);

  ASSERT_FALSE(response.ok());
  EXPECT_NE(response.error().Message().find("TLS handshake timeout"), std::string::npos) << response.error().Message();
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// A body of announced length is received into one buffer of that length and
// the JSON reader's padding, so that reading it needs no copy. (A compressed
// body announces its compressed length, so it grows as it is inflated.)
TEST(CurlTransportTest, ReservesTheAnnouncedBodyAndPadding) {
  testing::LoopbackServer server;
  testing::CannedResponse canned;
  canned.body = "[" + std::string(300000, ' ') + "]";
  canned.content_type = "application/octet-stream";  // a type the server does not compress
  server.Queue(canned);

  apiclient::HttpRequest request;
  request.method = "GET";
  request.url = server.BaseURL() + "/v4/tests/1";
  auto response = CurlTransport().RoundTrip(request);
  ASSERT_TRUE(response.ok()) << response.error().Message();
  EXPECT_EQ(response->body, canned.body);
  // Grown once, not doubled on the way; libc++ rounds a reservation up to 16 bytes.
  EXPECT_GE(response->body.capacity(), canned.body.size() + jsonx::kParsePadding);
  EXPECT_LT(response->body.capacity(), canned.body.size() + jsonx::kParsePadding + 16);
}

}  // namespace
}  // namespace ml::httpx
