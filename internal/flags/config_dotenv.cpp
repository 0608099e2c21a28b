// dotenv configuration files: KEY=VALUE lines.
#include <string>

#include "internal/flags/config_file.h"
#include "internal/fmtx/trim.h"

namespace ml::flags {

namespace {

// Double quotes allow the usual backslash escapes; single quotes keep the text
// as written; an unquoted value ends at a " #" comment.
Result<std::string> ParseValue(std::string_view raw, int line) {
  std::string_view value = fmtx::TrimSpace(raw);
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
    char quote = value[0];
    std::string out;
    // Starts after the opening quote. The loop ends either on the matching closing quote or at the
    // end of the text, and the check after it tells the two apart.
    size_t i = 1;
    for (; i < value.size() && value[i] != quote; ++i) {
      // An escaped quote is consumed here and so does not end the value: "a\"b" gives a"b. A
      // backslash with nothing after it is kept as an ordinary character, and the value then fails
      // as unterminated.
      if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) {
        char next = value[++i];
        switch (next) {
          case 'n':
            out += '\n';
            break;
          case 't':
            out += '\t';
            break;
          case 'r':
            out += '\r';
            break;
          default:
            out += next;
            break;
        }
      } else {
        out += value[i];
      }
    }
    if (i >= value.size()) return Error::New("line " + std::to_string(line) + ": unterminated quoted value");
    std::string_view rest = fmtx::TrimSpace(value.substr(i + 1));
    // After the closing quote only blanks or a comment may follow, and here the # needs no space
    // before it.
    if (!rest.empty() && rest[0] != '#') {
      return Error::New("line " + std::to_string(line) + ": unexpected text after the quoted value");
    }
    return out;
  }
  // A # without a space before it belongs to the value: a#b # note gives a#b.
  size_t comment = value.find(" #");
  if (comment != std::string_view::npos) value = fmtx::TrimSpace(value.substr(0, comment));
  return std::string(value);
}

}  // namespace

Status ParseDotenvConfig(std::string_view text, FlatConfig& out) {
  int line_number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // The text is cut into lines before quotes are looked at, so a quoted value cannot span lines.
    // Without a final line feed, end is npos and substr takes the rest.
    std::string_view line = fmtx::TrimSpace(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so that error messages give the line's
    // real position in the file.
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    if (line.substr(0, 7) == "export ") line = fmtx::TrimSpace(line.substr(7));
    // The first = splits the line, so later ones stay in the value: A=b=c gives b=c.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return Error::New("line " + std::to_string(line_number) + ": expected KEY=VALUE, got \"" + std::string(line) +
                        "\"");
    }
    std::string_view key = fmtx::TrimSpace(line.substr(0, eq));
    if (key.empty()) return Error::New("line " + std::to_string(line_number) + ": empty key");
    ML_ASSIGN_OR_RETURN(std::string value, ParseValue(line.substr(eq + 1), line_number));
    // Keys are lower-cased first, so Key and KEY in one file collide and are refused. The line
    // number is put before that error, which does not know its position.
    if (Status added = AddFileKey(out, NormalizeKey(key), ConfigValue::String(std::move(value))); !added.ok()) {
      return Error::New("line " + std::to_string(line_number) + ": " + added.error().Message());
    }
  }
  return Status::Ok();
}

}  // namespace ml::flags
