/*
 * Follows simple jq paths without running jq, after splitting the query into key, index and
 * iterate steps. On a parsed document the steps are applied one after another to a whole list of
 * elements, and the outcome tells a failed query from one that jq must answer. On JSON text a
 * recursive walk takes each value through the remaining steps and appends generic values; it
 * reports only whether it got through, and its partial results are removed if it did not. Both
 * ways use the same step parser.
 */
#include "internal/output/plain_path.h"

#include <cstdint>
#include <utility>

#include "internal/jsonx/ondemand_value.h"

namespace ml::output {
namespace {

using simdjson::dom::element_type;

// Only kKey uses the key and only kIndex the index. The key is a view into the query, so the query
// text must outlive the steps.
struct Step {
  enum class Kind { kKey, kIterate, kIndex };
  Kind kind = Kind::kKey;
  std::string_view key;
  int64_t index = 0;
};

// Names are ASCII only and cannot start with a digit: .a1 is one key, while .1a is not a plain
// path.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Splits the query into steps; false when it is not a plain path.
bool ParseSteps(std::string_view q, std::vector<Step>& steps) {
  // As an example, .items[0].name becomes key items, index 0, key name. A lone dot gives no steps
  // and so selects the input itself.
  if (q.empty() || q.front() != '.') return false;
  size_t i = 0;
  bool first = true;
  while (i < q.size()) {
    if (q[i] == '.') {
      ++i;
      if (i < q.size() && IsIdentStart(q[i])) {
        size_t start = i;
        while (i < q.size() && IsIdentChar(q[i])) ++i;
        steps.push_back({Step::Kind::kKey, q.substr(start, i - start), 0});
      } else if (!(first && (i == q.size() || q[i] == '['))) {
        // "." on its own is the identity only at the start; ".[" elsewhere
        // is not valid in this jq.
        return false;
      }
    } else if (q[i] == '[') {
      ++i;
      if (i < q.size() && q[i] == ']') {
        ++i;
        steps.push_back({Step::Kind::kIterate, {}, 0});
      } else {
        bool negative = i < q.size() && q[i] == '-';
        if (negative) ++i;
        size_t start = i;
        // At most nine digits are taken, so the value cannot overflow; a tenth digit is left
        // standing where the closing bracket is expected and the query is turned down.
        int64_t value = 0;
        while (i < q.size() && q[i] >= '0' && q[i] <= '9' && i - start < 9) value = value * 10 + (q[i++] - '0');
        // Also turns away quoted keys, slices such as [1:3] and a bracket that is never closed.
        if (i == start || i >= q.size() || q[i] != ']') return false;
        ++i;
        steps.push_back({Step::Kind::kIndex, {}, negative ? -value : value});
      }
    } else {
      return false;
    }
    first = false;
  }
  return true;
}

enum class StepOutcome { kOk, kFailed, kUnsupported };

// Applies one step to every input; nulls for missing keys and indexes are
// produced as the null element of a shared document.
StepOutcome Apply(const Step& step, const std::vector<jsonx::DomElement>& inputs,
                  std::vector<jsonx::DomElement>& outputs, jsonx::DomElement null_element) {
  // Inputs are handled in order and each appends its outputs behind the earlier ones, which keeps
  // the results in jq's order. An early return leaves the outputs partly filled, and the caller
  // then drops them.
  for (jsonx::DomElement in : inputs) {
    const element_type type = in.type();
    switch (step.kind) {
      case Step::Kind::kKey: {
        if (type == element_type::NULL_VALUE) {
          outputs.push_back(null_element);
        } else if (type == element_type::OBJECT) {
          jsonx::DomElement member;
          if (jsonx::node::MembersOf(in).at_key(step.key).get(member) == simdjson::SUCCESS) {
            outputs.push_back(member);
          } else {
            outputs.push_back(null_element);
          }
        } else {
          return StepOutcome::kFailed;
        }
        break;
      }
      case Step::Kind::kIterate: {
        // This test must come before the array test, or an object would count as a failure and not
        // be passed on to jq.
        if (type == element_type::OBJECT) return StepOutcome::kUnsupported;
        if (type != element_type::ARRAY) return StepOutcome::kFailed;
        // An empty array adds nothing, so a query can succeed with no results at all.
        for (jsonx::DomElement item : jsonx::node::ElementsOf(in)) outputs.push_back(item);
        break;
      }
      case Step::Kind::kIndex: {
        if (type == element_type::NULL_VALUE) {
          outputs.push_back(null_element);
        } else if (type == element_type::ARRAY) {
          simdjson::dom::array items = jsonx::node::ElementsOf(in);
          const int64_t size = static_cast<int64_t>(items.size());
          // With three items, -1 becomes 2 and picks the last one, while -4 becomes -1, falls
          // outside the range and gives null.
          int64_t at = step.index < 0 ? step.index + size : step.index;
          jsonx::DomElement item;
          if (at >= 0 && at < size && items.at(static_cast<size_t>(at)).get(item) == simdjson::SUCCESS) {
            outputs.push_back(item);
          } else {
            outputs.push_back(null_element);
          }
        } else {
          return StepOutcome::kFailed;
        }
        break;
      }
    }
  }
  return StepOutcome::kOk;
}

}  // namespace

// The returned elements are views into the root's document, so they can be used only as long as
// that document is.
PlainPathResult EvaluatePlainPath(jsonx::DomElement root, std::string_view query) {
  PlainPathResult result;
  std::vector<Step> steps;
  if (!ParseSteps(query, steps)) return result;

  // A null that outlives this call: simdjson keeps one parsed document per
  // parser, so this one has a parser of its own.
  static simdjson::dom::parser null_parser;
  static const jsonx::DomElement null_element = null_parser.parse("null", 4).value_unsafe();

  std::vector<jsonx::DomElement> current{root};
  std::vector<jsonx::DomElement> next;
  // For .tests[].id with two tests, the list goes from the root to the array, then to its two
  // items, then to their two ids.
  for (const Step& step : steps) {
    next.clear();
    switch (Apply(step, current, next, null_element)) {
      case StepOutcome::kOk:
        break;
      case StepOutcome::kFailed:
        result.outcome = PlainPathResult::Outcome::kFailed;
        return result;
      case StepOutcome::kUnsupported:
        return result;
    }
    current.swap(next);
  }
  result.outcome = PlainPathResult::Outcome::kResults;
  result.results = std::move(current);
  return result;
}

namespace {

namespace od = simdjson::ondemand;
using simdjson::SUCCESS;

// Deeper values are left to the document.
constexpr int kMaxDepth = 512;

// Follows the steps depth first, which yields the results in the order the
// breadth-first evaluation gives them. Any failure, or a step left to jq,
// ends the walk: the document evaluation then decides what it means.
class TextPath {
 public:
  explicit TextPath(std::vector<jsonx::Value>& results) : results_(results) {}

  // Returns true only when every result below this value was appended. On false, results_ may hold
  // finished or half-read values, which EvaluatePlainPathOnText cuts off.
  bool Follow(od::value value, const Step* step, const Step* end) {
    if (step == end) {
      results_.emplace_back();
      return Generic(value, results_.back(), 0);
    }
    od::json_type type;
    if (value.type().get(type) != SUCCESS) return false;
    if (type == od::json_type::null) {
      bool is_null = false;
      // The type is judged from the first character alone, so is_null has to confirm the whole
      // word.
      if (value.is_null().get(is_null) != SUCCESS || !is_null) return false;
      // The current step has not been applied yet, so it is passed on as it is; the missing-key
      // and out-of-range cases below have used theirs and pass step + 1.
      return FollowNull(step, end);
    }
    switch (step->kind) {
      case Step::Kind::kKey: {
        if (type != od::json_type::object) return false;
        od::object object;
        if (value.get_object().get(object) != SUCCESS) return false;
        for (auto member : object) {
          od::field field;
          std::string_view key;
          if (std::move(member).get(field) != SUCCESS || !jsonx::OnDemandPlainKey(field, key)) return false;
          if (key == step->key) return Follow(field.value(), step + 1, end);
        }
        return FollowNull(step + 1, end);
      }
      case Step::Kind::kIterate: {
        if (type != od::json_type::array) return false;
        od::array array;
        if (value.get_array().get(array) != SUCCESS) return false;
        for (auto element : array) {
          od::value item;
          if (std::move(element).get(item) != SUCCESS || !Follow(item, step + 1, end)) return false;
        }
        // An empty array also ends here: it adds no result but is not a failure.
        return true;
      }
      case Step::Kind::kIndex: {
        if (type != od::json_type::array) return false;
        od::array array;
        size_t size = 0;
        // Counting walks the array and then rewinds it, so it has to happen before the loop below
        // starts reading elements.
        if (value.get_array().get(array) != SUCCESS || array.count_elements().get(size) != SUCCESS) return false;
        const int64_t at = step->index < 0 ? step->index + static_cast<int64_t>(size) : step->index;
        if (at < 0 || at >= static_cast<int64_t>(size)) return FollowNull(step + 1, end);
        int64_t i = 0;
        for (auto element : array) {
          od::value item;
          if (std::move(element).get(item) != SUCCESS) return false;
          if (i++ == at) return Follow(item, step + 1, end);
        }
        return false;
      }
    }
    return false;
  }

 private:
  // Keys and indexes of null give null; null cannot be iterated.
  bool FollowNull(const Step* step, const Step* end) {
    // Null stays null through keys and indexes, so the remaining steps can be judged without
    // reading text: .b[2] ends in a single null, while .b[] returns false.
    for (; step != end; ++step) {
      if (step->kind == Step::Kind::kIterate) return false;
    }
    results_.emplace_back();
    return true;
  }

  // The result as the document's element would convert to a generic value.
  static bool Generic(od::value value, jsonx::Value& out, int depth) {
    // Depth counts from the selected value, not from the document's root, so a long path does not
    // use up the limit.
    return jsonx::ReadOnDemandValue(value, out, depth, kMaxDepth, [](od::value& text, std::string_view& read) {
      return text.get_string().get(read) == simdjson::SUCCESS;
    });
  }

  std::vector<jsonx::Value>& results_;
};

}  // namespace

bool EvaluatePlainPathOnText(std::string_view json, size_t capacity, std::string_view query,
                             std::vector<jsonx::Value>& results) {
  std::vector<Step> steps;
  if (json.empty() || !ParseSteps(query, steps)) return false;
  // Declared outside the branch because text may point into it until the walk is over.
  simdjson::padded_string copy;
  const char* text = json.data();
  if (capacity < json.size() + simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(json);
    text = copy.data();
    capacity = copy.size() + simdjson::SIMDJSON_PADDING;
  }
  // The document and the values read from it rely on this parser's buffers, so it must stay alive
  // throughout the walk.
  od::parser parser;
  od::document document;
  od::value root;
  if (parser.iterate(text, json.size(), capacity).get(document) != SUCCESS) return false;
  // A document of a single scalar is left to the document evaluation.
  if (document.get_value().get(root) != SUCCESS) return false;
  // The caller's vector may already hold values. If it has two on entry and .items[].id stops at a
  // third item that is a number, the two ids appended by then are removed and the first two values
  // stay.
  const size_t start = results.size();
  if (TextPath(results).Follow(root, steps.data(), steps.data() + steps.size())) return true;
  results.resize(start);
  return false;
}

}  // namespace ml::output
