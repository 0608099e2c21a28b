// Identity objects (an optional integer `id` and a `name`) seen through one
// interface, so the enrichment engine can fill IDs in any request model.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ml::enrichment {

class Enrichable {
 public:
  virtual ~Enrichable() = default;
  virtual bool HasId() const = 0;
  // The name and whether it is present (a null name counts as absent).
  virtual std::pair<std::string, bool> GetNameOk() const = 0;
  virtual void SetId(int32_t id) = 0;
};

namespace detail {
template <class T>
concept OptionalText = std::is_same_v<T, std::optional<std::string>>;
}  // namespace detail

// Adapts a lookup record whose `Id` is an optional integer and whose `Name` is
// an optional text or a nullable text wrapper.
template <class Lookup>
class lookupEnrichable : public Enrichable {
 public:
  explicit lookupEnrichable(Lookup* lookup) : lookup_(lookup) {}

  bool HasId() const override { return lookup_->Id.has_value(); }

  std::pair<std::string, bool> GetNameOk() const override {
    if constexpr (detail::OptionalText<decltype(lookup_->Name)>) {
      if (!lookup_->Name.has_value()) return {"", false};
      return {*lookup_->Name, true};
    } else {
      const std::string* name = lookup_->Name.Get();
      if (name == nullptr) return {"", false};
      return {*name, true};
    }
  }

  void SetId(int32_t id) override { lookup_->Id = id; }

 private:
  Lookup* lookup_;
};

// A null pointer gives a null Enrichable (a field the request does not have).
template <class Lookup>
std::shared_ptr<Enrichable> MakeEnrichable(Lookup* lookup) {
  if (lookup == nullptr) return nullptr;
  return std::make_shared<lookupEnrichable<Lookup>>(lookup);
}

}  // namespace ml::enrichment
