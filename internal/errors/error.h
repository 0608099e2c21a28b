// Errors as values: a message, an optional typed payload and the error it wraps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ml {

// Typed error payloads (InputErrors, GenericOpenAPIError, ...) derive from this,
// so that callers can look for them anywhere in a chain of wrapped errors.
class ErrorPayload {
 public:
  virtual ~ErrorPayload() = default;
  virtual std::string Text() const = 0;
};

class Error {
 public:
  Error() = default;

  // A plain error with the given text.
  static Error New(std::string message);
  // An error whose text is `message` and that keeps `inner` reachable (Go's %w).
  static Error Wrap(std::string message, Error inner);
  // An error carrying a typed payload; its text is the payload's Text().
  template <class P>
  static Error FromPayload(P payload) {
    static_assert(std::is_base_of_v<ErrorPayload, P>);
    auto shared = std::make_shared<P>(std::move(payload));
    Error error;
    error.node_ = std::make_shared<Node>(Node{shared->Text(), shared, nullptr});
    return error;
  }

  // The full text of the error.
  const std::string& Message() const;
  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }

  // The error this one wraps, or a null error.
  Error Unwrap() const;

  // The first payload of type P in this error or the errors it wraps.
  template <class P>
  const P* As() const {
    for (const Node* node = node_.get(); node != nullptr; node = node->wrapped.get()) {
      if (auto* payload = dynamic_cast<const P*>(node->payload.get())) return payload;
    }
    return nullptr;
  }

 private:
  struct Node {
    std::string message;
    std::shared_ptr<const ErrorPayload> payload;
    std::shared_ptr<const Node> wrapped;
  };
  std::shared_ptr<const Node> node_;
};

// Result<T>: a value or an Error (a small stand-in for std::expected).
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Status: success or an Error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT
  static Status Ok() { return Status(); }
  bool ok() const { return error_.IsNull(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
};

}  // namespace ml

// Propagates the error of a Status or Result expression; yields the value of a Result.
#define ML_TRY_CONCAT_INNER(a, b) a##b
#define ML_TRY_CONCAT(a, b) ML_TRY_CONCAT_INNER(a, b)
#define ML_TRY(expr)                                       \
  do {                                                     \
    auto&& ml_try_status = (expr);                         \
    if (!ml_try_status.ok()) return ml_try_status.error(); \
  } while (0)
#define ML_ASSIGN_OR_RETURN(lhs, expr) ML_ASSIGN_OR_RETURN_IMPL(ML_TRY_CONCAT(ml_result_, __LINE__), lhs, expr)
#define ML_ASSIGN_OR_RETURN_IMPL(tmp, lhs, expr) \
  auto tmp = (expr);                             \
  if (!tmp.ok()) return tmp.error();             \
  lhs = std::move(tmp).value()
