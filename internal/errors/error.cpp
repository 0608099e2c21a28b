/*
 * Builds errors as nodes linked by shared pointers, so copying or unwrapping an error shares its
 * nodes.
 */
#include "internal/errors/error.h"

namespace ml {

Error Error::New(std::string message) {
  Error error;
  error.node_ = std::make_shared<Node>(Node{std::move(message), nullptr, nullptr});
  return error;
}

Error Error::Wrap(std::string message, Error inner) {
  Error error;
  error.node_ = std::make_shared<Node>(Node{std::move(message), nullptr, std::move(inner.node_)});
  return error;
}

const std::string& Error::Message() const {
  // Static, so that a null error can also return a valid reference.
  static const std::string kEmpty;
  return node_ ? node_->message : kEmpty;
}

Error Error::Unwrap() const {
  Error inner;
  if (node_) inner.node_ = node_->wrapped;
  return inner;
}

}  // namespace ml
