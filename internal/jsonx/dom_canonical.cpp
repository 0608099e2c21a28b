/*
 * Turns a parsed simdjson document into canonical JSON text by walking it recursively and
 * appending to one string. Each object passes through SortedMembers on the way, which settles
 * order and repeated keys before anything of that object is written.
 */
#include "internal/jsonx/dom_canonical.h"

#include <algorithm>

namespace ml::jsonx {

// The keys are views into the parsed document, so the result must not outlive it.
std::vector<DomMember> SortedMembers(DomElement object) {
  std::vector<DomMember> members;
  for (auto field : node::MembersOf(object)) members.emplace_back(field.key, field.value);
  std::stable_sort(members.begin(), members.end(),
                   [](const DomMember& a, const DomMember& b) { return a.first < b.first; });
  // Of equal keys, the stable sort keeps the document's order: the last one wins.
  std::vector<DomMember> unique;
  unique.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    // An entry is skipped when its successor has the same key: b:1, a:2, b:3 sorts to a:2, b:1,
    // b:3 and leaves a:2, b:3.
    if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
    unique.push_back(members[i]);
  }
  return unique;
}

// Appends to `out` without clearing it; after an error the text written so far stays there. The
// value_unsafe calls rely on the case having already established the type.
Status WriteDomCanonical(DomElement e, std::string& out) {
  switch (e.type()) {
    case simdjson::dom::element_type::INT64:
      out += std::to_string(e.get_int64().value_unsafe());
      return Status::Ok();
    case simdjson::dom::element_type::UINT64:
      out += std::to_string(e.get_uint64().value_unsafe());
      return Status::Ok();
    case simdjson::dom::element_type::ARRAY: {
      out += '[';
      bool first = true;
      for (DomElement item : node::ElementsOf(e)) {
        if (!first) out += ',';
        first = false;
        ML_TRY(WriteDomCanonical(item, out));
      }
      out += ']';
      return Status::Ok();
    }
    case simdjson::dom::element_type::OBJECT: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : SortedMembers(e)) {
        if (!first) out += ',';
        first = false;
        WriteString(key, out);
        out += ':';
        ML_TRY(WriteDomCanonical(value, out));
      }
      out += '}';
      return Status::Ok();
    }
    case simdjson::dom::element_type::DOUBLE:
      // The one place where an error can start; the containers above only pass it on.
      return WriteDouble(e.get_double().value_unsafe(), out);
    case simdjson::dom::element_type::STRING:
      WriteString(e.get_string().value_unsafe(), out);
      return Status::Ok();
    case simdjson::dom::element_type::BOOL:
      out += e.get_bool().value_unsafe() ? "true" : "false";
      return Status::Ok();
    case simdjson::dom::element_type::NULL_VALUE:
      out += "null";
      return Status::Ok();
  }
  return Status::Ok();
}

}  // namespace ml::jsonx
