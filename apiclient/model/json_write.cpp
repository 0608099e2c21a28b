#include "apiclient/model/json_write.h"

namespace ml::apiclient {

Status WriteJson(const std::map<std::string, std::string>& v, std::string& out) {
  // std::map already iterates in byte order, which is the order keys are written in.
  out += '{';
  bool first = true;
  for (const auto& [key, value] : v) {
    if (!first) out += ',';
    first = false;
    jsonx::WriteString(key, out);
    out += ':';
    jsonx::WriteString(value, out);
  }
  out += '}';
  return Status::Ok();
}

}  // namespace ml::apiclient
