// The output's renderers stated a second way, for tests and fuzzing to hold
// the program's own to: from generic values of the parsed text rather than
// from the written text, the way the output rules describe them.
#pragma once

#include <string>
#include <string_view>

#include "internal/jsonx/value.h"

namespace ml::oracle {

// The indented JSON of a generic value: the generic values' own writer.
std::string JsonOf(const jsonx::Value& value, std::string_view prefix = "", std::string_view indent = "  ");
// The Table listing of a generic value, without its final line feed.
std::string TableOf(const jsonx::Value& value);

// The same for text, read as the output reads any answer; false when it does
// not parse (or, for JSON, holds a number the writer refuses).
bool JsonOfText(std::string_view text, std::string& out, std::string_view prefix = "", std::string_view indent = "  ");
bool TableOfText(std::string_view text, std::string& out);

// The written text the output makes of any answer: its parsed form written
// by the generic values' writer.
bool WrittenOfText(std::string_view text, std::string& out);

}  // namespace ml::oracle
