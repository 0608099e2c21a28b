/*
 * Compares a definition's keys with the test model's field table and lists those the table lacks.
 * Value and table are walked down together from an empty pointer at the root, and what is found
 * goes into one shared vector. An unknown key is reported once and nothing beneath it is looked
 * at.
 */
#include "internal/definitionfiles/unknown_fields.h"

#include "apiclient/model/field_table.h"
#include "apiclient/models.h"

namespace ml::definitionfiles {
namespace {

using apiclient::fieldtable::Field;
using apiclient::fieldtable::Model;

const Field* FindField(const Model& spec, const std::string& key) {
  for (int i = 0; i < spec.count; ++i) {
    if (spec.fields[i].key == key) return &spec.fields[i];
  }
  return nullptr;
}

void Walk(const jsonx::Value& value, const Model& spec, const std::string& pointer, std::vector<UnknownField>& found) {
  if (!value.IsObject()) return;  // a wrong kind of value is the model reader's to report
  for (const auto& [key, member] : value.AsObject()) {
    const std::string here = pointer + "/" + PointerToken(key);
    const Field* field = FindField(spec, key);
    if (field == nullptr) {
      found.push_back({key, here});
      continue;
    }
    // A field without a nested model holds a plain or free-form value, so the walk stops here.
    if (field->model == nullptr) continue;
    // A list field whose value is no array takes neither branch and is passed over.
    if (field->list && member.IsArray()) {
      const auto& elements = member.AsArray();
      for (size_t i = 0; i < elements.size(); ++i)
        Walk(elements[i], *field->model, here + "/" + std::to_string(i), found);
    } else if (!field->list) {
      Walk(member, *field->model, here, found);
    }
  }
}

}  // namespace

std::string PointerToken(const std::string& key) {
  std::string out;
  // A single pass keeps the ~ of an escape from being escaped again: a/b~c becomes a~1b~0c.
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<UnknownField> FindUnknownFields(const jsonx::Value& definition) {
  std::vector<UnknownField> found;
  const auto& spec = apiclient::FieldTable(
      static_cast<const apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel*>(nullptr));
  Walk(definition, spec, "", found);
  return found;
}

}  // namespace ml::definitionfiles
