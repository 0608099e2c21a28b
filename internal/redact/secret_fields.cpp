/*
 * Rebuilds the tree that describes a record, with text nodes in place of secret fields.
 * MaskSecrets recurses through structs, lists, maps and nullables and copies the nodes it passes
 * through, so the caller's tree is not changed.
 */
#include "internal/redact/secret_fields.h"

#include <memory>
#include <string>

#include "internal/redact/redact.h"

namespace ml::redact {
namespace {

// Whole names only: "PasswordIds" holds references to stored secrets, not secrets.
bool isSecretField(const std::string& name) { return isSensitiveKey(name, kSensitiveJSONKeys); }

// An absent field stays absent, so the log still tells given from not given.
bool isAbsent(const fmtx::NodePtr& node) {
  // Absence has three forms: no node, a nil node, and a nullable that was not set.
  if (!node || node->kind == fmtx::Node::Kind::kNil) return true;
  return node->kind == fmtx::Node::Kind::kNullable && !node->nullable_is_set;
}

}  // namespace

fmtx::NodePtr MaskSecrets(const fmtx::NodePtr& node) {
  if (!node) return node;
  using Kind = fmtx::Node::Kind;
  switch (node->kind) {
    case Kind::kStruct: {
      // The copy is shallow and shares its children with the original. Children are therefore
      // replaced by new pointers below, never edited through the old ones.
      auto copy = std::make_shared<fmtx::Node>(*node);
      for (auto& field : copy->fields) {
        if (!field.is_public) continue;
        // An absent secret takes the second branch and keeps its absent form.
        field.value =
            isSecretField(field.name) && !isAbsent(field.value) ? fmtx::MakeText("[SECRET]") : MaskSecrets(field.value);
      }
      return copy;
    }
    case Kind::kList: {
      auto copy = std::make_shared<fmtx::Node>(*node);
      for (auto& element : copy->elements) element = MaskSecrets(element);
      return copy;
    }
    case Kind::kMap: {
      auto copy = std::make_shared<fmtx::Node>(*node);
      for (auto& entry : copy->entries) entry.second = MaskSecrets(entry.second);
      return copy;
    }
    case Kind::kNullable: {
      if (!node->nullable_value) return node;
      auto copy = std::make_shared<fmtx::Node>(*node);
      copy->nullable_value = MaskSecrets(node->nullable_value);
      return copy;
    }
    // Other kinds have no children to mask here, so the original node is shared, not copied.
    default:
      return node;
  }
}

}  // namespace ml::redact
