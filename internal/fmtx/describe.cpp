/*
 * Creates the nodes that describe values; the Make functions set a node's kind and fill the
 * members which that kind uses. Nodes are mutable while being built and are handed out as NodePtr,
 * which gives const access.
 */
#include "internal/fmtx/describe.h"

namespace ml::fmtx {

namespace {
std::shared_ptr<Node> NewNode(Node::Kind kind) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  return node;
}
}  // namespace

NodePtr MakeInt(int64_t v) {
  auto n = NewNode(Node::Kind::kInt);
  n->int_value = v;
  return n;
}
NodePtr MakeUint(uint64_t v) {
  auto n = NewNode(Node::Kind::kUint);
  n->uint_value = v;
  return n;
}
NodePtr MakeDouble(double v) {
  auto n = NewNode(Node::Kind::kDouble);
  n->double_value = v;
  return n;
}
NodePtr MakeBool(bool v) {
  auto n = NewNode(Node::Kind::kBool);
  n->bool_value = v;
  return n;
}
NodePtr MakeText(std::string v) {
  auto n = NewNode(Node::Kind::kText);
  n->text = std::move(v);
  return n;
}
NodePtr MakeNil() {
  // All callers share one nil node, which works because none can change it through a NodePtr.
  static const NodePtr kNil = NewNode(Node::Kind::kNil);
  return kNil;
}
NodePtr MakeError(const Error& e) {
  auto n = NewNode(Node::Kind::kError);
  n->text = e.Message();
  return n;
}

StructBuilder::StructBuilder(std::string type_name) : node_(NewNode(Node::Kind::kStruct)) {
  node_->text = std::move(type_name);
}
StructBuilder& StructBuilder::Add(std::string name, NodePtr value) {
  // A null value is replaced by the nil node, so a public field added here has a node to walk.
  node_->fields.push_back(Field{std::move(name), true, value ? std::move(value) : MakeNil()});
  return *this;
}
StructBuilder& StructBuilder::AddPrivate(std::string name) {
  node_->fields.push_back(Field{std::move(name), false, nullptr});
  return *this;
}
// Returns the builder's own node, not a copy: a later Add would show in the record already
// returned.
NodePtr StructBuilder::Build() { return node_; }

NodePtr MakeNullable(std::string type_name, bool is_set, NodePtr value) {
  auto n = NewNode(Node::Kind::kNullable);
  n->text = std::move(type_name);
  n->nullable_is_set = is_set;
  n->nullable_value = std::move(value);
  return n;
}

// Preferred to the template for string keys, which std::to_string does not take.
std::string KeyText(const std::string& key) { return key; }

}  // namespace ml::fmtx
