// What every operation returns: the decoded model, the response and the error,
// each possibly absent.
#pragma once

#include <optional>

#include "apiclient/http.h"
#include "internal/errors/error.h"

namespace ml::apiclient {

template <class T>
struct ApiResult {
  std::optional<T> model;
  std::optional<HttpResponse> response;
  ml::Error error;
};

}  // namespace ml::apiclient
