// Registers the stand-in's routes, wrapping each with failure injection and the token check.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "faults.h"
#include "run_progress.h"
#include "scheduled_store.h"

namespace standin {

// What every route may use: the expected bearer token, the stored state, the armed faults and how runs progress.
struct ServiceState {
  std::string token;
  TestStore store;
  FaultBoard faults;
  RunProgress progress;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
// A handler that also sees the request's fault, for faults that change what the service does rather than
// how it answers.
using FaultAwareHandler = std::function<void(const httplib::Request&, httplib::Response&, const Fault&)>;

class Router {
 public:
  Router(httplib::Server& server, ServiceState& state) : server_(server), state_(state) {}

  // An API route: faults apply, then the bearer token is checked, then `handler` runs.
  void Api(const std::string& method, const std::string& pattern, Handler handler);
  void Api(const std::string& method, const std::string& pattern, FaultAwareHandler handler);
  // A control route: loopback callers only, no token, no faults.
  void Control(const std::string& method, const std::string& pattern, Handler handler);
  // Answers every other request with 404 and an error envelope (after faults and the token check).
  void Fallback();

 private:
  void Register(const std::string& method, const std::string& pattern, httplib::Server::Handler handler);
  void Serve(const httplib::Request& req, httplib::Response& res, const FaultAwareHandler& handler);

  httplib::Server& server_;
  ServiceState& state_;
};

}  // namespace standin
