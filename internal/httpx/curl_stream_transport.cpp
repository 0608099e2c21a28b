/*
 * Sends requests over one libcurl multi handle and hands each answer back under the caller's key
 * as soon as it is complete. Send only sets a transfer up; bytes move when Receive runs, which
 * alternates between driving the transfers and waiting for activity. Answers and failures alike
 * gather in done_, so an error found in Send also reaches the caller through the next Receive.
 * Easy handles of ended transfers go to idle_ for later requests. No lock guards this state, so
 * Send and Receive must not run at the same time.
 */
#include "internal/httpx/curl_stream_transport.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "internal/context/cancellation.h"
#include "internal/context/request_timeout.h"
#include "internal/httpx/curl_library.h"

namespace ml::httpx {

namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;
using Steady = std::chrono::steady_clock;

// How long one wait for activity may last before the cancellation is looked
// at again, for cancellations that offer no descriptor to wake on.
constexpr std::chrono::milliseconds kPollSlice{200};

// A limit of 300 microseconds gives 1 ms, one of 1500 gives 2 ms.
std::optional<std::chrono::milliseconds> TimeLimit(const HttpRequest& request) {
  std::optional<std::chrono::nanoseconds> limit = RequestTimeoutOf(request.context);
  if (!limit) return std::nullopt;
  // Rounded up: a limit below a millisecond must not become "no limit".
  return std::chrono::ceil<std::chrono::milliseconds>(*limit);
}

}  // namespace

CurlStreamTransport::CurlStreamTransport(CurlLimits limits, long max_host_connections)
    : limits_(limits), max_host_connections_(max_host_connections) {}

CurlStreamTransport::~CurlStreamTransport() {
  if (curl_ == nullptr) return;
  // Transfers still on their way are dropped without an answer. Each handle leaves the multi
  // handle before its exchange goes, since the callbacks point into the exchange, and is copied
  // out first because the exchange is what stores it. The multi handle is cleaned up last, once no
  // easy handle is attached.
  for (const auto& transfer : transfers_) {
    curl_->multi_remove_handle(multi_, transfer->exchange->handle);
    CURL* handle = transfer->exchange->handle;
    transfer->exchange.reset();
    curl_->easy_cleanup(handle);
  }
  for (CURL* handle : idle_) curl_->easy_cleanup(handle);
  if (multi_ != nullptr) curl_->multi_cleanup(multi_);
}

// Called by every Send, but each step runs only while its pointer is null, so after a failed
// multi_init the next request tries again. An empty string means ready.
std::string CurlStreamTransport::Ready() {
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
  return "";
}

void CurlStreamTransport::Send(uint64_t key, HttpRequest request) {
  if (std::string why = Ready(); !why.empty()) {
    done_.emplace_back(key, RequestError(request, why));
    return;
  }
  CURL* handle = nullptr;
  if (!idle_.empty()) {
    handle = idle_.back();
    idle_.pop_back();
  } else {
    handle = curl_->easy_init();
    if (handle == nullptr) {
      done_.emplace_back(key, RequestError(request, "cannot initialise the HTTP client"));
      return;
    }
  }
  // On the heap, so that the request and the exchange keep their addresses when transfers_ grows
  // or erases.
  auto transfer = std::make_unique<Transfer>();
  transfer->key = key;
  transfer->request = std::move(request);
  transfer->exchange = std::make_unique<CurlExchange>(*curl_, handle);
  // The time limit is read from the context here, before the context is let go below. The options
  // set further down must follow this call, whose reset of the handle would clear them.
  Status prepared = PrepareExchange(*transfer->exchange, transfer->request, limits_, TimeLimit(transfer->request));
  if (!prepared.ok()) {
    transfer->exchange.reset();
    idle_.push_back(handle);
    done_.emplace_back(key, prepared.error());
    return;
  }
  transfer->exchange->arriving_together = &arriving_;
  transfer->cancellation = SharedCancellationOf(transfer->request.context);
  transfer->request.context = Context();
  // Over https the first connection tells (by ALPN) whether it multiplexes:
  // later requests wait for that rather than each opening a connection.
  if (transfer->exchange->tls) curl_->easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
  if (CURLMcode added = curl_->multi_add_handle(multi_, handle); added != CURLM_OK) {
    const std::string why = curl_->multi_strerror(added);
    // The exchange goes before its handle becomes idle, so no reused handle is tied to a dead one.
    transfer->exchange.reset();
    idle_.push_back(handle);
    done_.emplace_back(key, RequestError(transfer->request, why));
    return;
  }
  transfers_.push_back(std::move(transfer));
}

// Takes the result by value, already built, because the request and exchange it was made from are
// destroyed here. Erasing shifts the later transfers down, so indexes and iterators held by the
// caller are no longer valid.
void CurlStreamTransport::Finish(size_t index, Result<HttpResponse> result) {
  Transfer& transfer = *transfers_[index];
  // Gives this body's share back to the common ceiling; it must be read before the exchange is
  // reset.
  arriving_ -= transfer.exchange->counted_together;
  CURL* handle = transfer.exchange->handle;
  curl_->multi_remove_handle(multi_, handle);
  done_.emplace_back(transfer.key, std::move(result));
  transfer.exchange.reset();
  idle_.push_back(handle);
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CurlStreamTransport::Collect() {
  int running = 0;
  if (CURLMcode performed = curl_->multi_perform(multi_, &running); performed != CURLM_OK) {
    const std::string why = curl_->multi_strerror(performed);
    while (!transfers_.empty()) Finish(0, RequestError(transfers_.front()->request, why));
    return;
  }
  int queued = 0;
  while (CURLMsg* message = curl_->multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto found = std::find_if(transfers_.begin(), transfers_.end(), [message](const auto& transfer) {
      return transfer->exchange->handle == message->easy_handle;
    });
    if (found == transfers_.end()) continue;
    const auto index = static_cast<size_t>(found - transfers_.begin());
    Transfer& transfer = **found;
    // The message is read while the argument is built, before Finish removes the handle: libcurl's
    // message does not survive that removal.
    Finish(index, FinishExchange(*transfer.exchange, transfer.request, message->data.result));
  }
  if (running == 0) {
    // Nothing is moving, yet some transfer never reported its end.
    while (!transfers_.empty())
      Finish(0, RequestError(transfers_.front()->request, "transfer ended without an answer"));
  }
}

// Returns as soon as anything is done, or empty when time runs out, the cancellation fires or
// nothing is on its way. With `at_most` zero it still drives the transfers once.
std::vector<apiclient::KeyedResponse> CurlStreamTransport::Receive(std::chrono::nanoseconds at_most) {
  const Steady::time_point until = Steady::now() + at_most;
  for (;;) {
    if (!transfers_.empty()) Collect();
    // Checked before the cancellation, so answers already complete are handed over even when it
    // has fired.
    if (!done_.empty() || transfers_.empty()) return std::exchange(done_, {});
    const Cancellation* cancellation = nullptr;
    for (const auto& transfer : transfers_) {
      if ((cancellation = transfer->cancellation.get()) != nullptr) break;
    }
    if (cancellation != nullptr && cancellation->Cancelled()) return {};
    // Rounded up, so 0.4 ms left still waits 1 ms instead of ending the call early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Steady::now());
    if (left.count() <= 0) return {};
    curl_waitfd wake{};
    unsigned int extra = 0;
    if (cancellation != nullptr && cancellation->WakeFd() >= 0) {
      wake.fd = cancellation->WakeFd();
      wake.events = CURL_WAIT_POLLIN;
      extra = 1;
    }
    // With 5 s left a wait lasts at most 1000 ms, or 200 ms when a cancellation has no descriptor;
    // activity on a socket or the descriptor ends it sooner.
    std::chrono::milliseconds slice = std::min<std::chrono::milliseconds>(left, std::chrono::milliseconds(1000));
    if (cancellation != nullptr && extra == 0) slice = std::min(slice, kPollSlice);
    if (CURLMcode polled =
            curl_->multi_poll(multi_, extra > 0 ? &wake : nullptr, extra, static_cast<int>(slice.count()), nullptr);
        polled != CURLM_OK) {
      // Every transfer fails with the same reason, and the next turn of the loop returns them all
      // from done_.
      const std::string why = curl_->multi_strerror(polled);
      while (!transfers_.empty()) Finish(0, RequestError(transfers_.front()->request, why));
    }
  }
}

std::shared_ptr<apiclient::StreamRoundTripper> NewCurlStreamTransport() {
  return std::make_shared<CurlStreamTransport>();
}

}  // namespace ml::httpx

namespace ml::apiclient {

// The program's default stream transport: libcurl's multi interface.
std::shared_ptr<StreamRoundTripper> DefaultStreamTransport() {
  // Made on the first call and shared by all later callers, along with its connections.
  static std::shared_ptr<StreamRoundTripper> transport = httpx::NewCurlStreamTransport();
  return transport;
}

}  // namespace ml::apiclient
