// Text made safe for an XML 1.0 document: markup characters escaped, and
// what XML 1.0 cannot hold at all (most control characters, broken UTF-8,
// U+FFFE and U+FFFF) replaced by U+FFFD, so a reader never rejects the file.
#pragma once

#include <string>
#include <string_view>

namespace ml::report {

// Content of an element: &, < and > escaped.
std::string XMLText(std::string_view text);
// Value of a double-quoted attribute: also " and ', and tab, line feed and
// carriage return as references, which a reader would otherwise turn into spaces.
std::string XMLAttribute(std::string_view text);

}  // namespace ml::report
