// An optional value kept on the heap, for the few models that contain
// themselves (directly or through another model), where std::optional cannot
// hold an incomplete type. Copies are deep; the API mirrors std::optional.
#pragma once

#include <memory>
#include <utility>

#include "internal/fmtx/describe.h"

namespace ml::apiclient {

template <class T>
class Box {
 public:
  Box() = default;
  Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Box(Box&&) noexcept = default;
  explicit Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  Box& operator=(T value) {
    ptr_ = std::make_unique<T>(std::move(value));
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

  bool operator==(const Box& other) const {
    if (!ptr_ || !other.ptr_) return !ptr_ && !other.ptr_;
    return *ptr_ == *other.ptr_;
  }

 private:
  std::unique_ptr<T> ptr_;
};

template <class T>
fmtx::NodePtr Describe(const Box<T>& v) {
  return v ? fmtx::DescribeAny(*v) : fmtx::MakeNil();
}

}  // namespace ml::apiclient
