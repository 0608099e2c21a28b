// Decoding an answer into its model, shared by every operation, and what
// memory an answer gets: the transport only reports the announced length.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "apiclient/client.h"
#include "apiclient/model/decode_text.h"
#include "apiclient/model/json_rewrite.h"
#include "apiclient/models.h"
#include "internal/jsonx/dom.h"
#include "internal/memory/large_data.h"

namespace ml::apiclient {

// An empty body leaves the target absent; only JSON media types are read.
// The body is read where it lies when the transport left room after it.
template <class T>
Status decode(std::optional<T>& target, const std::string& body, std::string_view contentType) {
  if (body.empty()) return Status::Ok();
  if (IsJSONMediaType(contentType)) {
    // Answers that came without a length get the allocator ready here (the
    // others did in RoomForAnnouncedBody).
    memory::ExpectLargeData(body.size());
    ML_ASSIGN_OR_RETURN(target, DecodeInPlace<T>(body));
    return Status::Ok();
  }
  return Error::New("undefined response type");
}

// The written text of an answer, or of its kept fields, when the rewriter
// can vouch for it.
template <class T>
std::optional<std::string> rewritten(const std::string& body, const jsonrewrite::KeptFields* kept) {
  std::string text;
  // The written text is about as long as the body; room that is never
  // touched costs address space only. The spare bytes after it let the
  // output side parse it in place.
  text.reserve(body.size() + body.size() / 4 + jsonx::kParsePadding);
  if (!RewriteJson(body, body.capacity(), static_cast<const T*>(nullptr), text, kept)) return std::nullopt;
  return text;
}

// The same, into the text the model's writer would give for the answer (or
// for its kept fields), made straight from the body when the rewriter can
// vouch for it; otherwise the model is read as decode() reads it. At most one
// of the two is set.
template <class T>
Status decodeWritten(std::optional<T>& model, std::optional<std::string>& written, const std::string& body,
                     std::string_view contentType, const jsonrewrite::KeptFields* kept) {
  if (!body.empty() && IsJSONMediaType(contentType)) {
    memory::ExpectLargeData(body.size());
    written = rewritten<T>(body, kept);
    if (written) return Status::Ok();
  }
  return decode(model, body, contentType);
}

// The answer of an exchange decoded into its model; a body that does not
// decode turns into the error. `form`: the caller only prints the answer and
// asks for ApiResult::written rather than the model.
template <class T>
ApiResult<T> DecodeRaw(RawResult raw, WrittenForm form = {}) {
  ApiResult<T> result;
  result.response = std::move(raw.response);
  result.error = std::move(raw.error);
  if (result.error || !result.response) return result;
  HttpResponse& response = *result.response;
  std::optional<T> model;
  const std::string contentType = HeaderValue(response.headers, "Content-Type");
  Status decoded = form.wanted ? decodeWritten(model, result.written, response.body, contentType, form.kept)
                               : decode(model, response.body, contentType);
  if (!decoded.ok()) {
    result.error = NewGenericOpenAPIError(response.body, decoded.error().Message());
    return result;
  }
  result.model = std::move(model);
  if (result.written && form.kept != nullptr) {
    // The body moves into the writer of the whole answer, which lets it go
    // once it has been written.
    auto body = std::make_shared<std::string>(std::move(response.body));
    result.written_whole = [body]() mutable -> std::optional<std::string> {
      if (body == nullptr) return std::nullopt;
      std::optional<std::string> text = rewritten<T>(*body, nullptr);
      body.reset();
      return text;
    };
  }
  return result;
}

template <class T>
ApiResult<T> ExecuteAndDecode(APIClient& client, const Context& ctx, const OperationCall& call,
                              WrittenForm written_form = {}) {
  return DecodeRaw<T>(client.executeOperation(ctx, call), written_form);
}

// A body writer for one model; an absent model is written as null. The writer
// refers to the model rather than copying it (a definition may hold a million
// nodes): the model must outlive the call that sends it.
template <class T>
BodyWriter ModelBody(const std::optional<T>& model) {
  return [&model](std::string& out) -> Status {
    if (!model) {
      out += "null";
      return Status::Ok();
    }
    return WriteJson(*model, out);
  };
}

// A body writer for a list of models; an absent list is written as null. As
// with ModelBody, the list must outlive the call.
template <class T>
BodyWriter ListBody(const std::optional<std::vector<T>>& list) {
  return [&list](std::string& out) -> Status {
    if (!list) {
      out += "null";
      return Status::Ok();
    }
    out += '[';
    for (size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += ',';
      ML_TRY(WriteJson((*list)[i], out));
    }
    out += ']';
    return Status::Ok();
  };
}

}  // namespace ml::apiclient
