/*
 * Writes a DOM as compact or indented JSON in one recursive walk, and checks whether a DOM's keys
 * are already in order. The writer keeps members in document order and neither sorts them nor
 * drops repeats, so its output matches the generic values' writer only for documents that
 * HasOrderedKeys accepts. Text is appended to `out`, and an error stops the walk with what was
 * written so far left in place.
 */
#include <string>

#include "internal/jsonx/dom.h"

namespace ml::jsonx {

namespace {

void Newline(std::string& out, std::string_view prefix, std::string_view indent, int depth) {
  out += '\n';
  out += prefix;
  // A shortcut for the two-space indent, with the same result as the loop: depth 3 appends six
  // spaces at once.
  if (indent == "  ") {
    out.append(static_cast<size_t>(depth) * 2, ' ');
  } else {
    for (int i = 0; i < depth; ++i) out += indent;
  }
}

// Mirrors the generic values' writer element for element; the two must give
// the same bytes.
Status WriteElement(DomElement e, std::string& out, bool indented, std::string_view prefix, std::string_view indent,
                    int depth) {
  switch (node::TypeOf(e)) {
    case Value::Type::kNull:
      out += "null";
      return Status::Ok();
    case Value::Type::kBool:
      out += node::BoolOf(e) ? "true" : "false";
      return Status::Ok();
    case Value::Type::kNumber:
      // Integers also pass through a double here, as they do in the generic values.
      return WriteDouble(node::NumberOf(e), out);
    case Value::Type::kString:
      WriteString(node::StringOf(e), out);
      return Status::Ok();
    case Value::Type::kArray: {
      simdjson::dom::array items = node::ElementsOf(e);
      out += '[';
      bool first = true;
      for (DomElement item : items) {
        if (!first) out += ',';
        first = false;
        if (indented) Newline(out, prefix, indent, depth + 1);
        ML_TRY(WriteElement(item, out, indented, prefix, indent, depth + 1));
      }
      // `first` is still true when there were no items, so an empty array stays "[]" on one line.
      // Otherwise the bracket goes on its own line, one level shallower than the items.
      if (indented && !first) Newline(out, prefix, indent, depth);
      out += ']';
      return Status::Ok();
    }
    case Value::Type::kObject: {
      simdjson::dom::object members = node::MembersOf(e);
      out += '{';
      bool first = true;
      for (simdjson::dom::key_value_pair member : members) {
        if (!first) out += ',';
        first = false;
        if (indented) Newline(out, prefix, indent, depth + 1);
        WriteString(member.key, out);
        // The space after the colon belongs to the indented form only.
        out += indented ? ": " : ":";
        ML_TRY(WriteElement(member.value, out, indented, prefix, indent, depth + 1));
      }
      if (indented && !first) Newline(out, prefix, indent, depth);
      out += '}';
      return Status::Ok();
    }
  }
  return Status::Ok();
}

}  // namespace

bool HasOrderedKeys(DomElement e) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY:
      for (DomElement item : node::ElementsOf(e)) {
        if (!HasOrderedKeys(item)) return false;
      }
      return true;
    case simdjson::dom::element_type::OBJECT: {
      std::string_view previous;
      bool first = true;
      for (simdjson::dom::key_value_pair member : node::MembersOf(e)) {
        // The strict comparison rejects repeated keys as well as descending ones; "a" before "B"
        // fails too, since B is the smaller byte. The `first` test lets an object begin with the
        // empty key, which is not greater than the initial empty `previous`.
        if (!first && !(previous < member.key)) return false;
        first = false;
        previous = member.key;
        // Order must hold at every depth, so one unordered nested object rejects the whole
        // document.
        if (!HasOrderedKeys(member.value)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

Status WriteDom(DomElement e, std::string& out) { return WriteElement(e, out, false, "", "", 0); }

Status WriteIndentDom(DomElement e, std::string& out, std::string_view prefix, std::string_view indent) {
  return WriteElement(e, out, true, prefix, indent, 0);
}

}  // namespace ml::jsonx
