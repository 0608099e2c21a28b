// A request-scoped chain of key/value entries, passed from the root command
// down to the API client. Immutable: WithValue returns a new context.
#pragma once

#include <any>
#include <memory>
#include <string>

namespace ml {

// Keys are compared by their package name and text, so two packages can use
// the same text without colliding.
struct ContextKey {
  std::string package;
  std::string text;
  bool operator==(const ContextKey& other) const { return package == other.package && text == other.text; }
};

class Context {
 public:
  // The absent context (Go's nil context).
  Context() = default;
  static Context Background();

  bool IsNull() const { return !root_; }

  template <class V>
  Context WithValue(ContextKey key, V value) const {
    Context next;
    next.root_ = root_ ? root_ : std::make_shared<const Entry>();
    next.entry_ = std::make_shared<const Entry>(Entry{std::move(key), std::any(std::move(value)), entry_});
    return next;
  }

  // The latest value stored under the key, or null.
  const std::any* Lookup(const ContextKey& key) const {
    for (const Entry* e = entry_.get(); e != nullptr; e = e->parent.get()) {
      if (e->key == key) return &e->value;
    }
    return nullptr;
  }

  // The value under the key when it holds a V, else null.
  template <class V>
  const V* Value(const ContextKey& key) const {
    const std::any* any = Lookup(key);
    return any ? std::any_cast<V>(any) : nullptr;
  }

 private:
  struct Entry {
    ContextKey key;
    std::any value;
    std::shared_ptr<const Entry> parent;
  };
  std::shared_ptr<const Entry> root_;   // marks a non-null context
  std::shared_ptr<const Entry> entry_;  // newest entry
};

inline Context Context::Background() {
  Context c;
  c.root_ = std::make_shared<const Entry>();
  return c;
}

}  // namespace ml
