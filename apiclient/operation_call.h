// What the operations of TestAPI and InstantTestAPI have in common: the media
// types they offer and accept, the request record a starter hands back, and
// the parts of an OperationCall that every executor fills the same way.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/client.h"
#include "internal/context/context.h"

namespace ml::apiclient {

inline const std::vector<std::string> kOperationAccepts = {"application/json", "text/json", "text/plain"};
inline const std::vector<std::string> kOperationContentTypes = {"application/*+json", "application/json",
                                                                "application/json-patch+json", "text/json"};

// A request record bound to its context and to the service that executes it.
template <class Request, class Service>
Request NewOperationRequest(const Context& ctx, Service* service) {
  Request r;
  r.ctx = ctx;
  r.ApiService = service;
  return r;
}

// The call of one operation; every operation accepts the same media types.
inline OperationCall NewOperationCall(std::string key, std::string method, std::string path) {
  OperationCall call;
  call.operation_key = std::move(key);
  call.method = std::move(method);
  call.path_template = std::move(path);
  call.accepts = kOperationAccepts;
  return call;
}

// A JSON body, offered under every media type the operations take.
inline void SetOperationBody(OperationCall& call, BodyWriter body) {
  call.content_types = kOperationContentTypes;
  call.body = std::move(body);
}

// An optional query parameter is sent only when it is set.
template <class T>
void AddOptionalQuery(QueryParams& query, const char* key, const std::optional<T>& value) {
  if (value) parameterAddToHeaderOrQuery(query, key, *value);
}

}  // namespace ml::apiclient
