// The API client: prepares requests (path, query, headers, body, bearer
// token), sends them through the configured HTTP client and hands the answer
// to the operations of TestAPI and InstantTestAPI.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/api_result.h"
#include "apiclient/configuration.h"
#include "apiclient/generic_error.h"
#include "apiclient/http.h"
#include "apiclient/url.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/fmtx/sprintf.h"

namespace ml::apiclient {

class TestAPI;
class InstantTestAPI;
class TestAPIService;
class InstantTestAPIService;

// Writes a request body as JSON (without the final line feed).
using BodyWriter = std::function<Status(std::string& out)>;

// Everything one operation sends, before the frame turns it into a request.
struct OperationCall {
  std::string operation_key;  // "TestAPIService.V4TestsTestIdsGet"
  std::string method;
  std::string path_template;                                     // "/v4/tests/{testIds}"
  std::vector<std::pair<std::string, std::string>> path_params;  // name -> unescaped text
  QueryParams query;
  std::vector<std::string> content_types;  // candidates; empty when nothing is sent
  std::vector<std::string> accepts;        // candidates
  std::optional<BodyWriter> body;          // set for operations that send a body
};

// An exchange before decoding: the response (read whole) and the error.
struct RawResult {
  std::optional<HttpResponse> response;
  ml::Error error;
};

class APIClient : public std::enable_shared_from_this<APIClient> {
 public:
  explicit APIClient(std::shared_ptr<Configuration> cfg);
  ~APIClient();
  APIClient(const APIClient&) = delete;
  APIClient& operator=(const APIClient&) = delete;

  const std::shared_ptr<Configuration>& GetConfig() const { return cfg_; }
  // Service handles; they keep the client alive when it is shared.
  std::shared_ptr<apiclient::TestAPI> TestAPI();
  std::shared_ptr<apiclient::InstantTestAPI> InstantTestAPI();

  // `body` null: no body. Form parameters are only for url-encoded and multipart bodies.
  Result<HttpRequest> prepareRequest(const Context& ctx, const std::string& path, const std::string& method,
                                     const BodyWriter* body, std::map<std::string, std::string> headerParams,
                                     const QueryParams& queryParams, const QueryParams& formParams);
  Result<HttpResponse> callAPI(HttpRequest& request);

  // Resolves the server, builds and sends the request and reads the answer;
  // a status of 300 or more becomes a GenericOpenAPIError with the status line.
  RawResult executeOperation(const Context& ctx, const OperationCall& call);
  // The same for operations whose answers are taken as they come: the request
  // is built and sent as executeOperation does, without waiting;
  // receiveOperations hands back its result under `key`, after waiting at
  // most `at_most` for one (HttpClient::Receive).
  void sendOperation(uint64_t key, const Context& ctx, const OperationCall& call);
  std::vector<std::pair<uint64_t, RawResult>> receiveOperations(std::chrono::nanoseconds at_most);

 private:
  // Resolves the server and prepares the request of one operation; a server
  // that cannot be resolved is a GenericOpenAPIError.
  Result<HttpRequest> buildOperationRequest(const Context& ctx, const OperationCall& call);

  // The HTTP client of sendOperation: the configured one, or one made once,
  // since it holds the requests on their way.
  HttpClient& streamClient();

  std::shared_ptr<Configuration> cfg_;
  std::shared_ptr<HttpClient> stream_client_;
  std::vector<std::pair<uint64_t, RawResult>> unsent_;  // requests that could not be built
  std::unique_ptr<TestAPIService> test_service_;
  std::unique_ptr<InstantTestAPIService> instant_test_service_;
};

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg);

std::string selectHeaderContentType(const std::vector<std::string>& contentTypes);
std::string selectHeaderAccept(const std::vector<std::string>& accepts);

std::string parameterValueToString(int64_t value);
std::string parameterValueToString(const std::string& value);

// Adds a query value in its text form ("true"/"false", decimal). With
// collection type "csv" a repeated key joins its values with a comma.
void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, const std::string& value,
                                 std::string_view collectionType = "");
inline void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, const char* value,
                                        std::string_view collectionType = "") {
  parameterAddToHeaderOrQuery(query, key, std::string(value), collectionType);
}
void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, bool value,
                                 std::string_view collectionType = "");
void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, int64_t value,
                                 std::string_view collectionType = "");
inline void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, int32_t value,
                                        std::string_view collectionType = "") {
  parameterAddToHeaderOrQuery(query, key, static_cast<int64_t>(value), collectionType);
}
void parameterAddToHeaderOrQuery(std::map<std::string, std::string>& headers, const std::string& key,
                                 const std::string& value);

bool IsJSONMediaType(std::string_view contentType);
bool IsXMLMediaType(std::string_view contentType);

// The serialised body: JSON and a line feed when the content type is JSON.
Result<std::string> setBody(const BodyWriter* body, const std::string& contentType);
// Every body this client sends is a model or a list of models.
inline std::string detectContentType() { return "application/json; charset=utf-8"; }

template <class... A>
Error reportError(std::string_view format, const A&... args) {
  return Error::New(fmtx::Sprintf(format, args...));
}

// What the operations of TestAPI and InstantTestAPI fill the same way: the
// media types they offer and accept, and the request record a starter hands
// back.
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
