// marrowlake-standin: an in-memory stand-in for the monitoring service's REST API, version 4.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "certificate.h"
#include "listen_backlog.h"
#include "options.h"
#include "router.h"
#include "routes.h"

namespace {

constexpr size_t kWorkers = 64;
constexpr size_t kKeepAliveRequests = 10000;
constexpr int kListenBacklog = 256;

bool WriteFile(const std::string& path, const std::string& content) {
  // Written aside and renamed, so that a reader polling for the file never sees half of it.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client that hangs up mid-answer must not kill the server.
  std::signal(SIGPIPE, SIG_IGN);

  auto parsed = standin::ParseOptions(argc, argv);
  if (!parsed.ok()) {
    std::cerr << "marrowlake-standin: " << parsed.error().Message() << "\n" << standin::Usage();
    return 2;
  }
  const standin::Options& options = *parsed;
  if (options.help) {
    std::cout << standin::Usage();
    return 0;
  }

  std::unique_ptr<httplib::Server> server;
  std::optional<standin::Certificate> certificate;
  if (options.plainHttp) {
    server = std::make_unique<httplib::Server>();
  } else {
    auto loaded = options.certPath.empty() ? standin::GenerateCertificate()
                                           : standin::LoadCertificate(options.certPath, options.keyPath);
    if (!loaded.ok()) {
      std::cerr << "marrowlake-standin: " << loaded.error().Message() << "\n";
      return 1;
    }
    certificate = std::move(loaded).value();
    if (!options.certOut.empty() && !WriteFile(options.certOut, certificate->certPem)) {
      std::cerr << "marrowlake-standin: cannot write " << options.certOut << "\n";
      return 1;
    }
    server = std::make_unique<httplib::SSLServer>(certificate->cert.get(), certificate->key.get());
  }
  if (!server->is_valid()) {
    std::cerr << "marrowlake-standin: the server could not be set up\n";
    return 1;
  }
  server->set_read_timeout(30, 0);
  server->set_write_timeout(30, 0);
  server->set_payload_max_length(64 * 1024 * 1024);
  // Each connection holds a worker while it is open, idle keep-alive ones included; a client that polls many
  // nodes at once opens a connection per node, and delayed answers must run side by side, not queue.
  server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // A client polling every few milliseconds reuses its connections instead of redoing the TLS handshake.
  server->set_keep_alive_max_count(kKeepAliveRequests);
  if (!options.quiet) {
    server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::fprintf(stderr, "standin: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
    });
  }

  standin::ServiceState state;
  state.token = options.token;
  state.progress = options.progress;
  standin::Router router(*server, state);
  standin::AddControlRoutes(router, state);
  standin::AddEnumerationRoutes(router);  // before the test routes: "enumeration" is no test ID
  standin::AddTestRoutes(router, state);
  standin::AddInstantTestRoutes(router, state);
  router.Fallback();

  // Signals go to one waiting thread, which stops the server cleanly.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  int port = options.port;
  if (port == 0) {
    port = server->bind_to_any_port(options.host);
    if (port <= 0) {
      std::cerr << "marrowlake-standin: cannot listen on " << options.host << "\n";
      return 1;
    }
  } else if (!server->bind_to_port(options.host, port)) {
    std::cerr << "marrowlake-standin: cannot listen on " << options.host << ":" << port << "\n";
    return 1;
  }
  if (!standin::WidenListenBacklog(port, kListenBacklog)) {
    std::cerr << "marrowlake-standin: cannot widen the listen backlog; connections opened together may wait\n";
  }
  if (!options.portFile.empty() && !WriteFile(options.portFile, std::to_string(port) + "\n")) {
    std::cerr << "marrowlake-standin: cannot write " << options.portFile << "\n";
    return 1;
  }
  const std::string host = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
  std::cout << "marrowlake-standin listening on " << (options.plainHttp ? "http" : "https") << "://" << host << ":"
            << port << "/api" << std::endl;

  std::thread stopper([&server, stop_signals] {
    int received = 0;
    sigwait(&stop_signals, &received);
    server->stop();
  });
  const bool served = server->listen_after_bind();
  // Wakes the waiting thread when the server ended on its own.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return served ? 0 : 1;
}
