// The library's error for failed HTTP exchanges and undecodable bodies.
#pragma once

#include <any>
#include <string>
#include <utility>

#include "internal/errors/error.h"

namespace ml::apiclient {

class GenericOpenAPIError : public ErrorPayload {
 public:
  GenericOpenAPIError(std::string body, std::string error) : body_(std::move(body)), error_(std::move(error)) {}

  std::string Text() const override { return error_; }
  // The raw response body; empty when no response was read.
  const std::string& Body() const { return body_; }
  // A decoded error model; the operations never fill it.
  const std::any& Model() const { return model_; }

 private:
  std::string body_;
  std::string error_;
  std::any model_;
};

inline Error NewGenericOpenAPIError(std::string body, std::string text) {
  return Error::FromPayload(GenericOpenAPIError(std::move(body), std::move(text)));
}

}  // namespace ml::apiclient
