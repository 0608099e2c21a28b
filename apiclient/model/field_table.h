// Each model's fields as data, generated from the schema: which keys a model
// has and which of them hold other models, for walking a document by its
// model without reading it.
#pragma once

#include <string_view>

namespace ml::apiclient::fieldtable {

struct Model;

struct Field {
  std::string_view key;
  bool list;           // holds a list of its values
  const Model* model;  // the model its values are; null for any other kind of value
};

struct Model {
  const Field* fields;
  int count;
};

}  // namespace ml::apiclient::fieldtable
