// How `test export`, `test plan` and `test apply` print: a person reading the
// Table gets review lines; JSON, and any --output-fields, get the document
// itself through the output processor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/jsonx/value.h"
#include "internal/output/output_processor.h"

namespace ml::usecase::testsascode {

class SyncOutput {
 public:
  SyncOutput(enums::FormatterType format, std::vector<std::string> fields,
             std::shared_ptr<output::OutputProcessor> processor)
      : format_(format), fields_(std::move(fields)), processor_(std::move(processor)) {}

  Result<std::string> Present(const jsonx::Value& document, const std::string& review) const;

 private:
  enums::FormatterType format_;
  std::vector<std::string> fields_;
  std::shared_ptr<output::OutputProcessor> processor_;
};

}  // namespace ml::usecase::testsascode
