// What every operation returns: the decoded model, the response and the error,
// each possibly absent.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "apiclient/http.h"
#include "internal/errors/error.h"

namespace ml::apiclient {

namespace jsonrewrite {
class KeptFields;
}

// How an answer that is only printed is wanted: in its written form, and of
// that only the fields the printing reads (all of them when `kept` is null).
// Not sent: it tells how the answer is decoded.
struct WrittenForm {
  bool wanted = false;
  const jsonrewrite::KeptFields* kept = nullptr;
};

template <class T>
struct ApiResult {
  std::optional<T> model;
  std::optional<HttpResponse> response;
  ml::Error error;
  // For requests that ask for the answer in its written form: the text the
  // model's writer gives, made without the model. When it cannot be made
  // that way, the model is set instead.
  std::optional<std::string> written;
  // Set when `written` holds only the kept fields: the whole answer's written
  // text, made from the body it keeps for this. Nothing when it cannot be
  // written so, which a body the kept fields were written from always can.
  std::function<std::optional<std::string>()> written_whole;
};

}  // namespace ml::apiclient
