// JSON written from written text (jsonx/written_scanner.h), compact or
// indented: the one writer of the JSON the program prints and of the indented
// files it keeps. Reading the text instead of a parsed document halves the
// work and the memory of printing the largest answers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/errors/error.h"
#include "internal/jsonx/written_scanner.h"

namespace ml::jsonx {

// Receives a long text piece by piece, in order.
using PieceWriter = std::function<void(std::string_view)>;

struct JsonLayout {
  // Each element on its own line, after `prefix` and `indent` once per level;
  // otherwise compact.
  bool indented = false;
  std::string_view prefix;
  std::string_view indent;
};

inline constexpr JsonLayout kCompactJson{};
inline constexpr JsonLayout kIndentedJson{true, "", "  "};

enum class WrittenNumbers {
  // As the output prints every number: read as a double, then written.
  kThroughDouble,
  // As they were written, so that an integer beyond 2^53 keeps its digits.
  kAsWritten,
};

// Appends the JSON of `written`. Fails, with `out` as it was, when the text is
// not written text of that form, or holds a number JSON cannot hold (the
// writer's own error).
// Text from the writers, or text a check passed, is read as such (`origin`).
Status WriteWrittenJson(std::string_view written, WrittenForm form, const JsonLayout& layout, WrittenNumbers numbers,
                        std::string& out, TextOrigin origin = TextOrigin::kAnywhere);

// The same, handed to `write` in pieces of some kilobytes as it is made, so
// that the output, often twice as long as the text, is never held whole. The
// text must have been checked (jsonx::IsWritten): a failure part of the way
// leaves what was handed on.
Status WriteWrittenJsonTo(std::string_view written, WrittenForm form, const JsonLayout& layout, WrittenNumbers numbers,
                          const PieceWriter& write, TextOrigin origin = TextOrigin::kAnywhere);

// The written text of a list whose elements are written texts.
template <class Text>
std::string WrittenList(const std::vector<Text>& elements) {
  size_t size = 2 + elements.size();
  for (const Text& element : elements) size += std::string_view(element).size();
  std::string list;
  list.reserve(size);
  list += '[';
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) list += ',';
    list += std::string_view(elements[i]);
  }
  list += ']';
  return list;
}

// A member of an object made of written texts: its key as it stands (not
// escaped) and its value's written text.
using WrittenMember = std::pair<std::string_view, std::string>;

// The written text of an object of such members, whose keys are all
// different: in ascending byte order of their keys, as the writers write them.
std::string WrittenObject(std::vector<WrittenMember> members);

}  // namespace ml::jsonx
