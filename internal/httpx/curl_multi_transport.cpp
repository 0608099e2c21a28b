/*
 * Sends a batch of requests over one libcurl multi handle and returns one result per request, in
 * request order. Ready supplies the multi handle and an easy handle per request; each request is
 * then prepared and attached, and one loop drives the transfers, collects the ended ones and waits
 * for activity until none is attached. A request that fails to start does not stop the others,
 * while a cancellation or a failure of the multi handle ends those still unanswered. The handles
 * outlive the batch, so connections can be reused.
 */
#include "internal/httpx/curl_multi_transport.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "internal/context/cancellation.h"
#include "internal/context/request_timeout.h"
#include "internal/httpx/curl_library.h"

namespace ml::httpx {

namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;

// How long one wait for activity may last before the cancellation is looked
// at again, for cancellations that offer no descriptor to wake on.
constexpr int kPollSliceMs = 200;

// A limit of 1.2 ms becomes 2 ms; without one, the transfer gets no total limit.
std::optional<std::chrono::milliseconds> TimeLimit(const HttpRequest& request) {
  std::optional<std::chrono::nanoseconds> limit = RequestTimeoutOf(request.context);
  if (!limit) return std::nullopt;
  // Rounded up: a limit below a millisecond must not become "no limit".
  return std::chrono::ceil<std::chrono::milliseconds>(*limit);
}

// The first cancellation found, in request order, stands for the whole batch.
const Cancellation* FirstCancellation(const std::vector<HttpRequest>& requests) {
  for (const HttpRequest& request : requests) {
    if (const Cancellation* cancellation = CancellationOf(request.context)) return cancellation;
  }
  return nullptr;
}

}  // namespace

CurlMultiTransport::CurlMultiTransport(CurlLimits limits, long max_host_connections)
    : limits_(limits), max_host_connections_(max_host_connections) {}

CurlMultiTransport::~CurlMultiTransport() {
  if (curl_ == nullptr) return;
  // The easy handles can go first: RoundTripAll detaches each one it attached before it returns.
  for (CURL* handle : handles_) curl_->easy_cleanup(handle);
  if (multi_ != nullptr) curl_->multi_cleanup(multi_);
}

// Each step is skipped once done, so a later batch resumes where a failed call stopped. The pool
// only grows: after a batch of 3, a batch of 5 makes 2 more handles.
std::string CurlMultiTransport::Ready(size_t handles) {
  if (curl_ == nullptr) {
    std::string why;
    curl_ = LoadCurl(&why);
    if (curl_ == nullptr) return why;
  }
  if (multi_ == nullptr) {
    multi_ = curl_->multi_init();
    if (multi_ == nullptr) return "cannot initialise the HTTP client";
    curl_->multi_setopt(multi_, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    curl_->multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, max_host_connections_);
  }
  while (handles_.size() < handles) {
    CURL* handle = curl_->easy_init();
    if (handle == nullptr) return "cannot initialise the HTTP client";
    handles_.push_back(handle);
  }
  return "";
}

std::vector<Result<HttpResponse>> CurlMultiTransport::RoundTripAll(std::vector<HttpRequest>& requests) {
  const size_t count = requests.size();
  // Slot i belongs to request i, whatever order the transfers end in; a slot left empty becomes an
  // error in collect.
  std::vector<std::optional<Result<HttpResponse>>> outcomes(count);
  auto collect = [&outcomes] {
    std::vector<Result<HttpResponse>> results;
    results.reserve(outcomes.size());
    for (auto& outcome : outcomes) {
      results.push_back(outcome ? std::move(*outcome) : Result<HttpResponse>(Error::New("request not sent")));
    }
    return results;
  };
  if (count == 0) return {};
  if (std::string why = Ready(count); !why.empty()) {
    for (size_t i = 0; i < count; ++i) outcomes[i] = RequestError(requests[i], why);
    return collect();
  }
  const CurlLibrary& curl = *curl_;

  // Held by pointer so that each exchange keeps its address while libcurl's callbacks use it.
  // Exchange i, handle i and request i belong together.
  std::vector<std::unique_ptr<CurlExchange>> exchanges(count);
  std::vector<bool> attached(count, false);
  size_t in_flight = 0;
  for (size_t i = 0; i < count; ++i) {
    exchanges[i] = std::make_unique<CurlExchange>(curl, handles_[i]);
    Status prepared = PrepareExchange(*exchanges[i], requests[i], limits_, TimeLimit(requests[i]));
    if (!prepared.ok()) {
      outcomes[i] = prepared.error();
      continue;
    }
    // Over https the first connection tells (by ALPN) whether it multiplexes:
    // the others wait for that rather than each opening a connection. Plain
    // http is HTTP/1.1 here, where waiting would only put them in a queue.
    if (exchanges[i]->tls) curl.easy_setopt(handles_[i], CURLOPT_PIPEWAIT, 1L);
    if (CURLMcode added = curl.multi_add_handle(multi_, handles_[i]); added != CURLM_OK) {
      outcomes[i] = RequestError(requests[i], curl.multi_strerror(added));
      continue;
    }
    attached[i] = true;
    ++in_flight;
  }

  const Cancellation* cancellation = FirstCancellation(requests);
  auto detach = [&](size_t i) {
    curl.multi_remove_handle(multi_, handles_[i]);
    attached[i] = false;
    --in_flight;
  };
  auto failUnfinished = [&](const std::string& why) {
    for (size_t i = 0; i < count; ++i) {
      if (!attached[i]) continue;
      detach(i);
      outcomes[i] = RequestError(requests[i], why);
    }
  };

  while (in_flight > 0) {
    int running = 0;
    if (CURLMcode performed = curl.multi_perform(multi_, &running); performed != CURLM_OK) {
      failUnfinished(curl.multi_strerror(performed));
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // The pool may be longer than this batch, so only its first count handles are searched; the
      // position found is also the request's index.
      auto found =
          std::find(handles_.begin(), handles_.begin() + static_cast<std::ptrdiff_t>(count), message->easy_handle);
      const auto i = static_cast<size_t>(found - handles_.begin());
      if (i >= count || !attached[i]) continue;
      // Copied before detach, because a message does not survive the removal of its handle.
      const CURLcode code = message->data.result;
      detach(i);
      outcomes[i] = FinishExchange(*exchanges[i], requests[i], code);
    }
    if (in_flight == 0) break;
    if (running == 0) {
      // Nothing is moving, yet some transfer never reported its end.
      failUnfinished("transfer ended without an answer");
      break;
    }
    // Looked at only after the ended transfers were collected, so answers that are already
    // complete are kept.
    if (cancellation != nullptr && cancellation->Cancelled()) {
      failUnfinished("interrupted");
      break;
    }
    curl_waitfd wake{};
    unsigned int extra = 0;
    if (cancellation != nullptr && cancellation->WakeFd() >= 0) {
      wake.fd = cancellation->WakeFd();
      wake.events = CURL_WAIT_POLLIN;
      extra = 1;
    }
    // Only a cancellation without a descriptor needs the short slice. Otherwise a second is
    // enough, as activity or the descriptor ends the wait early.
    const int slice = cancellation != nullptr && extra == 0 ? kPollSliceMs : 1000;
    if (CURLMcode polled = curl.multi_poll(multi_, extra > 0 ? &wake : nullptr, extra, slice, nullptr);
        polled != CURLM_OK) {
      failUnfinished(curl.multi_strerror(polled));
      break;
    }
  }
  return collect();
}

std::shared_ptr<apiclient::MultiRoundTripper> NewCurlMultiTransport() { return std::make_shared<CurlMultiTransport>(); }

}  // namespace ml::httpx

namespace ml::apiclient {

// The program's default multi transport: libcurl's multi interface.
std::shared_ptr<MultiRoundTripper> DefaultMultiTransport() {
  static std::shared_ptr<MultiRoundTripper> transport = httpx::NewCurlMultiTransport();
  return transport;
}

}  // namespace ml::apiclient
