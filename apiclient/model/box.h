// An optional value kept on the heap. Models hold their optional nested
// models this way: an absent one then costs a pointer instead of its whole
// size (a definition may hold a million nodes, each with two optional
// records that are mostly absent), and a model may contain itself, which
// std::optional cannot hold. Copies are deep; the API mirrors std::optional.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "internal/fmtx/describe.h"

namespace ml::apiclient {

template <class T>
class Box {
 public:
  Box() = default;
  Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box(std::nullopt_t) {}  // NOLINT(google-explicit-constructor): as std::optional
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  Box& operator=(T value) {
    ptr_ = std::make_unique<T>(std::move(value));
    return *this;
  }
  Box& operator=(std::nullopt_t) {
    ptr_.reset();
    return *this;
  }

  explicit operator bool() const { return ptr_ != nullptr; }
  bool has_value() const { return ptr_ != nullptr; }
  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  T& value() { return *ptr_; }
  const T& value() const { return *ptr_; }
  template <class... Args>
  T& emplace(Args&&... args) {
    ptr_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *ptr_;
  }
  void reset() { ptr_.reset(); }
  T value_or(T fallback) const { return ptr_ ? *ptr_ : std::move(fallback); }

  bool operator==(const Box& other) const {
    if (!ptr_ || !other.ptr_) return !ptr_ && !other.ptr_;
    return *ptr_ == *other.ptr_;
  }
  bool operator==(std::nullopt_t) const { return ptr_ == nullptr; }

 private:
  std::unique_ptr<T> ptr_;
};

template <class T>
fmtx::NodePtr Describe(const Box<T>& v) {
  return v ? fmtx::DescribeAny(*v) : fmtx::MakeNil();
}

}  // namespace ml::apiclient
