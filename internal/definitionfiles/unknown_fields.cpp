#include "internal/definitionfiles/unknown_fields.h"

#include "apiclient/model/json_rewrite.h"
#include "apiclient/models.h"

namespace ml::definitionfiles {
namespace {

using apiclient::jsonrewrite::FieldSpec;
using apiclient::jsonrewrite::Kind;
using apiclient::jsonrewrite::ModelSpec;
using apiclient::jsonrewrite::Shape;

const FieldSpec* FindField(const ModelSpec& spec, const std::string& key) {
  for (int i = 0; i < spec.count; ++i) {
    if (spec.fields[i].key == key) return &spec.fields[i];
  }
  return nullptr;
}

void Walk(const jsonx::Value& value, const ModelSpec& spec, const std::string& pointer,
          std::vector<UnknownField>& found) {
  if (!value.IsObject()) return;  // a wrong kind of value is the model reader's to report
  for (const auto& [key, member] : value.AsObject()) {
    const std::string here = pointer + "/" + PointerToken(key);
    const FieldSpec* field = FindField(spec, key);
    if (field == nullptr) {
      found.push_back({key, here});
      continue;
    }
    if (field->kind != Kind::kModel || field->model == nullptr) continue;
    if (field->shape == Shape::kList && member.IsArray()) {
      const auto& elements = member.AsArray();
      for (size_t i = 0; i < elements.size(); ++i)
        Walk(elements[i], *field->model, here + "/" + std::to_string(i), found);
    } else if (field->shape == Shape::kValue) {
      Walk(member, *field->model, here, found);
    }
  }
}

}  // namespace

std::string PointerToken(const std::string& key) {
  std::string out;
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
  const auto& spec = apiclient::RewriteSpec(
      static_cast<const apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel*>(nullptr));
  Walk(definition, spec, "", found);
  return found;
}

}  // namespace ml::definitionfiles
