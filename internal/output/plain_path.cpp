#include "internal/output/plain_path.h"

#include <cstdint>

namespace ml::output {
namespace {

using simdjson::dom::element_type;

struct Step {
  enum class Kind { kKey, kIterate, kIndex };
  Kind kind = Kind::kKey;
  std::string_view key;
  int64_t index = 0;
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Splits the query into steps; false when it is not a plain path.
bool ParseSteps(std::string_view q, std::vector<Step>& steps) {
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
        int64_t value = 0;
        while (i < q.size() && q[i] >= '0' && q[i] <= '9' && i - start < 9) value = value * 10 + (q[i++] - '0');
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
        if (type == element_type::OBJECT) return StepOutcome::kUnsupported;
        if (type != element_type::ARRAY) return StepOutcome::kFailed;
        for (jsonx::DomElement item : jsonx::node::ElementsOf(in)) outputs.push_back(item);
        break;
      }
      case Step::Kind::kIndex: {
        if (type == element_type::NULL_VALUE) {
          outputs.push_back(null_element);
        } else if (type == element_type::ARRAY) {
          simdjson::dom::array items = jsonx::node::ElementsOf(in);
          const int64_t size = static_cast<int64_t>(items.size());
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

}  // namespace ml::output
