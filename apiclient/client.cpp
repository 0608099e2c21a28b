/*
 * Turns operation calls into HTTP requests, sends them and sorts the outcomes. A call passes
 * through buildOperationRequest, which resolves the server and fills in the path, and
 * prepareRequest, which adds body, query and headers. From there it either runs at once through
 * callAPI or is handed to the streaming client under a key, to be collected by receiveOperations.
 * Both ways end in Settle, which treats transport failures and statuses from 300 up as errors.
 * With the Debug setting on, requests and responses are logged with credentials removed.
 */
#include "apiclient/client.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "apiclient/api_instanttest.h"
#include "apiclient/api_scheduledtest.h"
#include "apiclient/dump.h"
#include "internal/fmtx/equal_fold.h"
#include "internal/log/logger.h"
#include "internal/redact/redact.h"

namespace ml::apiclient {

namespace {

const std::regex& JSONCheck() {
  // Compiled once, on first use, as building a regex is costly. It accepts application/json,
  // text/json and suffixed types such as application/problem+json, in upper or lower case.
  static const std::regex re(R"((application|text)/([^;]+\+)?json)", std::regex::icase | std::regex::optimize);
  return re;
}

const std::regex& XMLCheck() {
  static const std::regex re(R"((application|text)/([^;]+\+)?xml)", std::regex::icase | std::regex::optimize);
  return re;
}

bool ContainsJSON(const std::vector<std::string>& items) {
  // Compares whole entries without regard to case, so "Application/JSON" counts but
  // "application/json; charset=utf-8" does not.
  return std::any_of(items.begin(), items.end(),
                     [](const std::string& s) { return fmtx::EqualFold(s, "application/json"); });
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a value that itself contains the placeholder is
  // not expanded again. The placeholder must not be empty, as an empty one would match everywhere
  // and the loop would not end.
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// The dump of the client's own debug switch, without credentials.
// Its lines are the dump's own; the logger escapes what stands on them.
log::Lines SafeRequestDump(const HttpRequest& request) {
  // Works on a copy, because the headers removed here still have to be sent with the real request.
  HttpRequest copy = request;
  for (const auto& name : redact::kRedactedRequestHeaders) DelHeader(copy.headers, name);
  if (copy.body) copy.body = redact::redactJSON(*copy.body, redact::kSensitiveJSONKeys);
  return log::Lines{DumpRequestLines(copy), kDumpLineBreak};
}

log::Lines SafeResponseDump(const HttpResponse& response) {
  // Filled field by field so that the body goes through redaction on its way in and is not first
  // copied whole.
  HttpResponse copy;
  copy.status_code = response.status_code;
  copy.status = response.status;
  copy.proto = response.proto;
  copy.headers = response.headers;
  DelHeader(copy.headers, "Set-Cookie");
  copy.body = redact::redactJSON(response.body, redact::kSensitiveJSONKeys);
  return log::Lines{DumpResponseLines(copy), kDumpLineBreak};
}

}  // namespace

APIClient::APIClient(std::shared_ptr<Configuration> cfg)
    : cfg_(std::move(cfg)),
      test_service_(std::make_unique<TestAPIService>(this)),
      instant_test_service_(std::make_unique<InstantTestAPIService>(this)) {
  // A null configuration is replaced by a default one, so the other methods use cfg_ without a
  // check. The services above were given only a pointer and have not touched it yet.
  if (!cfg_) cfg_ = NewConfiguration();
  // This writes into the caller's Configuration, which is shared: a second client made from the
  // same object uses the same HttpClient.
  if (!cfg_->HTTPClient) cfg_->HTTPClient = std::make_shared<HttpClient>(DefaultTransport());
}

// Defaulted here, where the service headers are included, so that the services are complete types
// when they are deleted.
APIClient::~APIClient() = default;

// The return type needs its apiclient:: prefix because this method has the same name as the class
// and hides it.
std::shared_ptr<apiclient::TestAPI> APIClient::TestAPI() {
  // The returned pointer refers to the service but shares ownership of the client, so the client
  // lives as long as someone holds the service.
  if (auto self = weak_from_this().lock()) return std::shared_ptr<apiclient::TestAPI>(self, test_service_.get());
  // For a client not held by a shared_ptr, the result owns nothing and the caller must keep the
  // client alive.
  return std::shared_ptr<apiclient::TestAPI>(std::shared_ptr<void>(), test_service_.get());
}

std::shared_ptr<apiclient::InstantTestAPI> APIClient::InstantTestAPI() {
  if (auto self = weak_from_this().lock()) {
    return std::shared_ptr<apiclient::InstantTestAPI>(self, instant_test_service_.get());
  }
  return std::shared_ptr<apiclient::InstantTestAPI>(std::shared_ptr<void>(), instant_test_service_.get());
}

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<Configuration> cfg) {
  // Creating the client through make_shared is what lets weak_from_this succeed in the two
  // accessors above.
  return std::make_shared<APIClient>(std::move(cfg));
}

std::string selectHeaderContentType(const std::vector<std::string>& contentTypes) {
  if (contentTypes.empty()) return "";
  // JSON wins wherever it stands in the list; otherwise the first entry is taken. {"text/plain",
  // "application/json"} gives application/json, {"text/plain", "application/xml"} gives
  // text/plain.
  if (ContainsJSON(contentTypes)) return "application/json";
  return contentTypes.front();
}

std::string selectHeaderAccept(const std::vector<std::string>& accepts) {
  if (accepts.empty()) return "";
  if (ContainsJSON(accepts)) return "application/json";
  std::string joined;
  // Without JSON every entry is offered, joined by commas: {"text/plain", "application/xml"} gives
  // "text/plain,application/xml".
  for (const auto& a : accepts) joined += (joined.empty() ? "" : ",") + a;
  return joined;
}

std::string parameterValueToString(int64_t value) { return std::to_string(value); }
// Returned as it is. Escaping is left to buildOperationRequest, and doing it here too would escape
// values twice.
std::string parameterValueToString(const std::string& value) { return value; }

void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, const std::string& value,
                                 std::string_view collectionType) {
  auto& values = query[key];
  // Adding "1" and then "2" under one key gives the single value "1,2" with csv, and two separate
  // values otherwise. An empty first value is not joined, which avoids a leading comma.
  if (collectionType == "csv" && !values.empty() && !values.front().empty()) {
    values = {values.front() + "," + value};
    return;
  }
  values.push_back(value);
}

void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, bool value,
                                 std::string_view collectionType) {
  // The explicit std::string is needed: a bare literal converts to bool before it converts to
  // std::string, so the call would pick this same overload again without end.
  parameterAddToHeaderOrQuery(query, key, std::string(value ? "true" : "false"), collectionType);
}

void parameterAddToHeaderOrQuery(QueryParams& query, const std::string& key, int64_t value,
                                 std::string_view collectionType) {
  parameterAddToHeaderOrQuery(query, key, std::to_string(value), collectionType);
}

void parameterAddToHeaderOrQuery(std::map<std::string, std::string>& headers, const std::string& key,
                                 const std::string& value) {
  // Assigns, so a later value replaces an earlier one, whereas the query versions above collect
  // values.
  headers[key] = value;
}

bool IsJSONMediaType(std::string_view contentType) {
  // A search, not a full match, so parameters after the type do no harm: "application/json;
  // charset=utf-8" is still JSON.
  return std::regex_search(contentType.begin(), contentType.end(), JSONCheck());
}

bool IsXMLMediaType(std::string_view contentType) {
  return std::regex_search(contentType.begin(), contentType.end(), XMLCheck());
}

Result<std::string> setBody(const BodyWriter* body, const std::string& contentType) {
  std::string out;
  if (IsJSONMediaType(contentType)) {
    // A body that is present but has no writer is sent as JSON null, so the payload becomes "null"
    // and a line break.
    if (body == nullptr || !*body) {
      out = "null";
    } else {
      ML_TRY((*body)(out));
    }
    out += '\n';
  }
  // XML bodies are never sent by this client.
  if (out.empty()) return Error::New(fmtx::Sprintf("invalid body type %s\n", contentType));
  return out;
}

Result<HttpRequest> APIClient::prepareRequest(const Context& ctx, const std::string& path, const std::string& method,
                                              const BodyWriter* body, std::map<std::string, std::string> headerParams,
                                              const QueryParams& queryParams, const QueryParams& formParams) {
  // Stays disengaged when there is no body, which is different from a body of zero length.
  std::optional<std::string> payload;
  auto header_param = [&headerParams](const std::string& key) {
    auto it = headerParams.find(key);
    return it == headerParams.end() ? std::string() : it->second;
  };
  if (body != nullptr) {
    std::string contentType = header_param("Content-Type");
    // A content type chosen by the caller is kept. The detected one is also stored in the headers,
    // so that header and payload agree.
    if (contentType.empty()) {
      contentType = detectContentType();
      headerParams["Content-Type"] = contentType;
    }
    ML_ASSIGN_OR_RETURN(payload, setBody(body, contentType));
  }
  // Read again because the block above may just have filled it in.
  const std::string contentType = header_param("Content-Type");
  if (contentType.rfind("multipart/form-data", 0) == 0 && !formParams.empty()) {
    if (payload) return Error::New("Cannot specify postBody and multipart form at the same time.");
    return Error::New("multipart forms are not supported");
  }
  if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0 && !formParams.empty()) {
    // A request has one payload, so a body already written and form fields exclude each other.
    if (payload) return Error::New("Cannot specify postBody and x-www-form-urlencoded form at the same time.");
    payload = EncodeQuery(formParams);
    // Counted after encoding: the fields a=1 and b=2 become "a=1&b=2", which is 7 bytes.
    headerParams["Content-Length"] = std::to_string(payload->size());
  }

  ML_ASSIGN_OR_RETURN(ParsedURL url, ParseURL(path));
  // Host and scheme from the configuration override those of the resolved server URL, but only
  // where set. The path stays.
  if (!cfg_->Host.empty()) url.host = cfg_->Host;
  if (!cfg_->Scheme.empty()) url.scheme = cfg_->Scheme;

  QueryParams query = ParseQuery(url.raw_query);
  for (const auto& [key, values] : queryParams) {
    // Values are appended to those already in the URL: "?a=1" together with a parameter a=2 keeps
    // both.
    auto& target = query[key];
    target.insert(target.end(), values.begin(), values.end());
  }
  url.raw_query = EncodeQuery(query);

  HttpRequest request;
  request.method = method;
  request.url = url.String();
  request.body = std::move(payload);
  for (auto& [key, value] : headerParams) request.headers.emplace_back(key, value);
  request.headers.emplace_back("User-Agent", cfg_->UserAgent);
  if (!ctx.IsNull()) {
    request.context = ctx;
    // The access token travels in the context, so it can differ per request. Without one, no
    // Authorization header is added.
    if (const auto* token = ctx.Value<std::string>(ContextAccessToken)) {
      request.headers.emplace_back("Authorization", "Bearer " + *token);
    }
  }
  // Appended after the headers above and not merged with them, so a default header of the same
  // name adds a second entry.
  for (const auto& [key, value] : cfg_->DefaultHeader) request.headers.emplace_back(key, value);
  return request;
}

Result<HttpResponse> APIClient::callAPI(HttpRequest& request) {
  if (cfg_->Debug) log::InfoLines("\n%s\n", SafeRequestDump(request));
  // The constructor sets HTTPClient, so the fallback serves only a configuration whose client was
  // reset later.
  std::shared_ptr<HttpClient> client = cfg_->HTTPClient ? cfg_->HTTPClient : std::make_shared<HttpClient>();
  Result<HttpResponse> response = client->Do(request);
  if (response.ok() && cfg_->Debug) log::InfoLines("\n%s\n", SafeResponseDump(*response));
  return response;
}

namespace {

// The status check every operation makes on an answer.
void Settle(Result<HttpResponse> response, RawResult& out) {
  // A transport failure leaves only the error set, so callers must check that response is present
  // before reading it.
  if (!response.ok()) {
    out.error = response.error();
    return;
  }
  out.response = std::move(*response);
  // The response is kept alongside the error, so callers can still read the status and body of a
  // 404. Status 299 passes, 300 does not.
  if (out.response->status_code >= 300) {
    out.error = NewGenericOpenAPIError(out.response->body, out.response->status);
  }
}

}  // namespace

Result<HttpRequest> APIClient::buildOperationRequest(const Context& ctx, const OperationCall& call) {
  Result<std::string> base = cfg_->ServerURLWithContext(ctx, call.operation_key);
  // Rewrapped with an empty body, so a server lookup failure has the same error type as a bad
  // status.
  if (!base.ok()) return NewGenericOpenAPIError("", base.error().Message());
  std::string path = *base + call.path_template;
  // Values are escaped before they go in. The braces belong to the search text, so with testId 7
  // only "{testId}" is replaced and a plain "testId" in the path stays.
  for (const auto& [name, text] : call.path_params) ReplaceAll(path, "{" + name + "}", PathEscape(text));

  std::map<std::string, std::string> headers;
  // Left out when nothing was chosen, so that prepareRequest can detect a content type for a body
  // that lacks one.
  if (std::string ct = selectHeaderContentType(call.content_types); !ct.empty()) headers["Content-Type"] = ct;
  if (std::string accept = selectHeaderAccept(call.accepts); !accept.empty()) headers["Accept"] = accept;

  const BodyWriter* body = call.body ? &*call.body : nullptr;
  // The empty last argument means no form fields, so the form branches of prepareRequest are not
  // taken for operations.
  return prepareRequest(ctx, path, call.method, body, std::move(headers), call.query, {});
}

RawResult APIClient::executeOperation(const Context& ctx, const OperationCall& call) {
  RawResult out;
  Result<HttpRequest> request = buildOperationRequest(ctx, call);
  // A request that could not be built is never sent, so the result has an error and no response.
  if (!request.ok()) {
    out.error = request.error();
    return out;
  }
  Settle(callAPI(*request), out);
  return out;
}

HttpClient& APIClient::streamClient() {
  if (cfg_->HTTPClient) return *cfg_->HTTPClient;
  // Created once and kept, because answers must be received from the same HttpClient that sent the
  // requests. A temporary one, as in callAPI, would lose them.
  if (!stream_client_) stream_client_ = std::make_shared<HttpClient>();
  return *stream_client_;
}

void APIClient::sendOperation(uint64_t key, const Context& ctx, const OperationCall& call) {
  Result<HttpRequest> request = buildOperationRequest(ctx, call);
  if (!request.ok()) {
    RawResult failed;
    failed.error = request.error();
    // The failure is stored under its key, so the caller learns of it from receiveOperations just
    // like an answer.
    unsent_.emplace_back(key, std::move(failed));
    return;
  }
  // This path does not go through callAPI, so it does its own logging here and in
  // receiveOperations.
  if (cfg_->Debug) log::InfoLines("\n%s\n", SafeRequestDump(*request));
  streamClient().Send(key, std::move(*request));
}

std::vector<std::pair<uint64_t, RawResult>> APIClient::receiveOperations(std::chrono::nanoseconds at_most) {
  std::vector<std::pair<uint64_t, RawResult>> out = std::move(unsent_);
  // A moved-from vector is valid but its content is not specified, so it is cleared before it is
  // used again.
  unsent_.clear();
  // Stored failures are ready now, so the client is only polled and they are returned without
  // waiting.
  if (!out.empty()) at_most = std::chrono::nanoseconds(0);
  for (KeyedResponse& answer : streamClient().Receive(at_most)) {
    // Logged before Settle, because the next step moves the response out of answer.
    if (answer.second.ok() && cfg_->Debug) log::InfoLines("\n%s\n", SafeResponseDump(*answer.second));
    RawResult raw;
    Settle(std::move(answer.second), raw);
    out.emplace_back(answer.first, std::move(raw));
  }
  return out;
}

}  // namespace ml::apiclient
