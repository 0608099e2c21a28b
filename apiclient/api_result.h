// What every operation returns: the decoded model, the response and the error,
// each possibly absent.
#pragma once

#include <optional>
#include <string>

#include "apiclient/http.h"
#include "internal/errors/error.h"

namespace ml::apiclient {

template <class T>
struct ApiResult {
  std::optional<T> model;
  std::optional<HttpResponse> response;
  ml::Error error;
  // For requests that ask for the answer in its written form: the text the
  // model's writer gives, made without the model. When it cannot be made
  // that way, the model is set instead.
  std::optional<std::string> written;
};

}  // namespace ml::apiclient
