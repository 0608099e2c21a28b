// Registers the stand-in's routes, wrapping each with failure injection and the token check.
#pragma once

#include <functional>
#include <string>

#include <httplib.h>

#include "faults.h"
#include "test_store.h"

namespace standin {

// What every route may use: the expected bearer token, the stored state and the armed faults.
struct ServiceState {
  std::string token;
  TestStore store;
  FaultBoard faults;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

class Router {
 public:
  Router(httplib::Server& server, ServiceState& state) : server_(server), state_(state) {}

  // An API route: faults apply, then the bearer token is checked, then `handler` runs.
  void Api(const std::string& method, const std::string& pattern, Handler handler);
  // A control route: loopback callers only, no token, no faults.
  void Control(const std::string& method, const std::string& pattern, Handler handler);
  // Answers every other request with 404 and an error envelope (after faults and the token check).
  void Fallback();

 private:
  void Register(const std::string& method, const std::string& pattern, httplib::Server::Handler handler);
  void Serve(const httplib::Request& req, httplib::Response& res, const Handler& handler);

  httplib::Server& server_;
  ServiceState& state_;
};

}  // namespace standin
