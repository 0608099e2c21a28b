// Forms of JSON text that the service's own reader accepts but simdjson
// refuses or reads differently, and their rewriting into forms that simdjson
// reads as the service means them:
//   - a lone surrogate escape ("\ud800", "\udfff", a high surrogate not
//     followed by a low one) stands for U+FFFD;
//   - an integer beyond 64 bits is a number like any other (read as the
//     nearest double);
//   - "-0" keeps its sign where a float is read.
// The rewrite runs only when the parser reports one of these or the quick
// check below finds a possible "-0", so that ordinary text is parsed once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ml::jsonx {

// The rewritten text, or nullopt when nothing needs rewriting. Text inside
// strings other than surrogate escapes is never touched.
std::optional<std::string> RepairForParser(std::string_view json);

// False only when the text certainly holds no number "-0". A "-0" inside a
// string may give true; RepairForParser then leaves the text alone.
bool MayHoldNegativeZero(std::string_view json);

}  // namespace ml::jsonx
