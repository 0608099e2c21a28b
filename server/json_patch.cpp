/*
 * Applies patch operations to a JSON document one after another, so a later operation sees what an
 * earlier one stored. ApplyReplacePatch checks the form of an operation, splits its path and hands
 * a copy of the document to Replace, which walks it by the field descriptions from LookupField.
 * The copy then takes the document's place unless the path was ignored. A problem does not end the
 * loop, so the document may already hold changes when problems are reported.
 */
#include "json_patch.h"

#include <cctype>
#include <charconv>

#include "schema_check.h"

namespace standin {
namespace {

using nlohmann::json;

// The path must start with a slash, because the first character is dropped unchecked;
// ApplyReplacePatch tests this first. /a~1b/c gives the tokens a/b and c, and a trailing slash
// gives an empty last token.
std::vector<std::string> SplitPointer(std::string_view path) {
  std::vector<std::string> tokens;
  path.remove_prefix(1);
  while (true) {
    const size_t slash = path.find('/');
    std::string token(path.substr(0, slash));
    // Stepping past the character just put in keeps it from being read again: ~01 becomes ~1 and
    // stays so, instead of turning into a slash.
    for (size_t at = 0; (at = token.find('~', at)) != std::string::npos; ++at) {
      if (at + 1 < token.size() && token[at + 1] == '1')
        token.replace(at, 2, "/");
      else if (at + 1 < token.size() && token[at + 1] == '0')
        token.replace(at, 2, "~");
    }
    tokens.push_back(std::move(token));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return tokens;
}

std::optional<size_t> Index(const std::string& token) {
  size_t value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || token.empty()) return std::nullopt;
  return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

enum class Step { kApplied, kIgnored };

// Walks the model along the pointer, creating absent objects, and stores the value.
Step Replace(json& target, std::string_view model, const std::vector<std::string>& tokens, const json& value,
             const std::string& path, std::vector<std::string>& problems) {
  json* node = &target;
  std::string current(model);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const bool last = i + 1 == tokens.size();
    auto field = LookupField(current, tokens[i]);
    if (!field) return Step::kIgnored;
    // This tests the key that was looked up, at the first token only, so an id inside a nested
    // object can still be replaced.
    if (i == 0 && field->key == "id") return Step::kIgnored;  // the service assigns IDs
    // Indexing adds a null member when the key is absent, which changes the document even if the
    // walk fails later.
    json& slot = (*node)[field->key];
    if (last) {
      slot = value;
      return Step::kApplied;
    }
    // A list takes two tokens, its name and an index. In /items/1/name the index is used up here,
    // and the extra ++i makes the loop go on at name. An absent list is null, so it fails the
    // array test and is not created.
    if (field->list) {
      auto index = Index(tokens[i + 1]);
      if (!index || !slot.is_array() || *index >= slot.size()) {
        problems.push_back("path '" + path + "' names a list element that does not exist");
        // Despite the name, kApplied here just keeps the path out of the ignored list; the entry
        // in problems reports the failure.
        return Step::kApplied;
      }
      if (i + 2 == tokens.size()) {
        slot[*index] = value;
        return Step::kApplied;
      }
      node = &slot[*index];
      ++i;
    } else if (!field->model.empty()) {
      if (!slot.is_object()) slot = json::object();
      node = &slot;
    } else {
      problems.push_back("path '" + path + "' goes below '" + field->key + "', which holds no object");
      return Step::kApplied;
    }
    // Reached for a list whose elements have no model of their own, when the path goes on past the
    // index.
    if (field->model.empty()) {
      problems.push_back("path '" + path + "' goes below a value that holds no object");
      return Step::kApplied;
    }
    current = field->model;
  }
  return Step::kApplied;
}

}  // namespace

PatchOutcome ApplyReplacePatch(json& target, const json& operations, std::string_view model) {
  PatchOutcome outcome;
  if (!operations.is_array()) {
    outcome.problems.push_back("the body must be a JSON array of patch operations");
    return outcome;
  }
  if (operations.empty()) {
    outcome.problems.push_back("the patch holds no operations");
    return outcome;
  }
  for (size_t n = 0; n < operations.size(); ++n) {
    const json& operation = operations[n];
    const std::string label = "operation " + std::to_string(n + 1);
    if (!operation.is_object()) {
      outcome.problems.push_back(label + " must be a JSON object");
      continue;
    }
    // An absent op and one that is not a string both end up empty, so the two share one message
    // below; path is read the same way.
    const std::string op = operation.value("op", json()).is_string() ? operation["op"].get<std::string>() : "";
    const std::string path = operation.value("path", json()).is_string() ? operation["path"].get<std::string>() : "";
    if (op.empty()) {
      outcome.problems.push_back(label + " has no op");
      continue;
    }
    if (!EqualsIgnoreCase(op, "replace")) {
      outcome.problems.push_back(label + ": op '" + op + "' is not supported; only 'replace' is");
      continue;
    }
    if (path.empty() || path[0] != '/') {
      outcome.problems.push_back(label + ": path '" + path + "' must be a JSON Pointer starting with /");
      continue;
    }
    // Tests for the key alone, so an explicit null counts as a value and is stored.
    if (!operation.contains("value")) {
      outcome.problems.push_back(label + ": a replace needs a value");
      continue;
    }
    // On a copy, so that a skipped path leaves no objects created on the way.
    json changed = target;
    if (Replace(changed, model, SplitPointer(path), operation["value"], path, outcome.problems) == Step::kIgnored) {
      outcome.ignored.push_back({op, path});
    } else {
      target = std::move(changed);
    }
  }
  return outcome;
}

}  // namespace standin
