#include "internal/output/plain_path.h"

#include <cstdint>
#include <utility>

#include "internal/jsonx/written_scanner.h"

namespace ml::output {
namespace {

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

using Outcome = PlainPathResult::Outcome;
using Scanner = jsonx::WrittenScanner<jsonx::CheckingSink>;

// Follows the steps depth first, which yields the results in the order jq's
// evaluation gives them. On text of unknown origin it reads every value it
// passes over, so that a walk that ends with results has read the whole text;
// on written text it only passes over what lies off the path. A failure, or a
// step left to jq, ends the walk.
class PathWalker {
 public:
  PathWalker(std::string_view text, bool written)
      : text_(text), written_(written), scanner_(text, jsonx::WrittenForm::kAnswer, sink_) {}

  Outcome Walk(const std::vector<Step>& steps, std::vector<std::string_view>& results) {
    results_ = &results;
    if (!written_ && !Scanner::ValidUtf8(text_)) return Outcome::kUnreadable;
    const Outcome outcome = Follow(steps.data(), steps.data() + steps.size());
    if (outcome == Outcome::kResults && scanner_.Position() != text_.size()) return Outcome::kUnreadable;
    return outcome;
  }

 private:
  Outcome Follow(const Step* step, const Step* end) {
    if (step == end) {
      const size_t start = scanner_.Position();
      if (!Pass()) return Outcome::kUnreadable;
      results_->push_back(text_.substr(start, scanner_.Position() - start));
      return Outcome::kResults;
    }
    const char c = scanner_.Peek();
    if (c == 'n') {
      if (!Pass()) return Outcome::kUnreadable;
      return FollowNull(step, end);
    }
    switch (step->kind) {
      case Step::Kind::kKey:
        return c == '{' ? Member(step, end) : Outcome::kFailed;
      case Step::Kind::kIterate:
        if (c == '{') return Outcome::kUnsupported;
        return c == '[' ? Elements(step, end) : Outcome::kFailed;
      case Step::Kind::kIndex:
        return c == '[' ? Element(step, end) : Outcome::kFailed;
    }
    return Outcome::kUnsupported;
  }

  // Keys and indexes of null give null; null cannot be iterated.
  Outcome FollowNull(const Step* step, const Step* end) {
    for (; step != end; ++step) {
      if (step->kind == Step::Kind::kIterate) return Outcome::kFailed;
    }
    results_->push_back("null");
    return Outcome::kResults;
  }

  // A value off the path.
  bool Pass() {
    if (!written_) return scanner_.Value();
    scanner_.PassValue();
    return true;
  }

  Outcome Member(const Step* step, const Step* end) {
    if (!scanner_.Take('{') || !scanner_.Enter()) return Outcome::kUnreadable;
    if (written_) return WrittenMember(step, end);
    bool found = false;
    if (!scanner_.Take('}')) {
      jsonx::WrittenString previous;
      for (bool first = true;; first = false) {
        jsonx::WrittenString key;
        if (!scanner_.MemberKey(first, previous, key)) return Outcome::kUnreadable;
        if (!found && key.inner() == step->key) {
          found = true;
          if (Outcome outcome = Follow(step + 1, end); outcome != Outcome::kResults) return outcome;
        } else if (!scanner_.Value()) {
          return Outcome::kUnreadable;
        }
        if (scanner_.Take(',')) continue;
        if (!scanner_.Take('}')) return Outcome::kUnreadable;
        break;
      }
    }
    scanner_.Leave();
    return found ? Outcome::kResults : FollowNull(step + 1, end);
  }

  // The keys of written text are in order: a plain key past the one looked
  // for says it is missing, and the object's rest is passed over at once.
  Outcome WrittenMember(const Step* step, const Step* end) {
    bool found = false;
    if (!scanner_.Take('}')) {
      while (true) {
        const std::string_view key = scanner_.PassMemberKey();
        if (key == step->key) {
          found = true;
          if (Outcome outcome = Follow(step + 1, end); outcome != Outcome::kResults) return outcome;
          if (!scanner_.Take('}')) scanner_.PassRestOfContainer();
          break;
        }
        // A key with an escape is ordered by the text it stands for, which
        // its written form does not show.
        if (jsonx::PlainKeyLess(step->key, key) && key.find('\\') == std::string_view::npos) {
          scanner_.PassRestOfContainer();
          break;
        }
        scanner_.PassValue();
        if (scanner_.Take(',')) continue;
        if (!scanner_.Take('}')) return Outcome::kUnreadable;
        break;
      }
    }
    scanner_.Leave();
    return found ? Outcome::kResults : FollowNull(step + 1, end);
  }

  Outcome Elements(const Step* step, const Step* end) {
    if (!scanner_.Take('[') || !scanner_.Enter()) return Outcome::kUnreadable;
    if (!scanner_.Take(']')) {
      while (true) {
        if (Outcome outcome = Follow(step + 1, end); outcome != Outcome::kResults) return outcome;
        if (scanner_.Take(',')) continue;
        if (!scanner_.Take(']')) return Outcome::kUnreadable;
        break;
      }
    }
    scanner_.Leave();
    return Outcome::kResults;
  }

  // One element, counted from the end for a negative index: the list is read
  // through first, then the element followed.
  Outcome Element(const Step* step, const Step* end) {
    if (!scanner_.Take('[') || !scanner_.Enter()) return Outcome::kUnreadable;
    std::vector<size_t> starts;
    if (!scanner_.Take(']')) {
      while (true) {
        starts.push_back(scanner_.Position());
        if (!Pass()) return Outcome::kUnreadable;
        if (scanner_.Take(',')) continue;
        if (!scanner_.Take(']')) return Outcome::kUnreadable;
        break;
      }
    }
    const size_t after = scanner_.Position();
    const int64_t size = static_cast<int64_t>(starts.size());
    const int64_t at = step->index < 0 ? step->index + size : step->index;
    if (at < 0 || at >= size) {
      scanner_.Leave();
      return FollowNull(step + 1, end);
    }
    scanner_.Seek(starts[static_cast<size_t>(at)]);
    const Outcome outcome = Follow(step + 1, end);
    scanner_.Leave();
    scanner_.Seek(after);
    return outcome;
  }

  std::string_view text_;
  bool written_;
  jsonx::CheckingSink sink_;
  Scanner scanner_;
  std::vector<std::string_view>* results_ = nullptr;
};

}  // namespace

std::optional<std::vector<std::string>> PlainPathKeys(std::string_view query) {
  std::vector<Step> steps;
  if (!ParseSteps(query, steps)) return std::nullopt;
  std::vector<std::string> keys;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::kKey) keys.emplace_back(step.key);
  }
  return keys;
}

PlainPathResult EvaluatePlainPath(std::string_view text, std::string_view query, jsonx::TextOrigin origin) {
  PlainPathResult result;
  std::vector<Step> steps;
  if (!ParseSteps(query, steps)) return result;
  result.outcome = PathWalker(text, origin == jsonx::TextOrigin::kWriters).Walk(steps, result.results);
  if (result.outcome != Outcome::kResults) result.results.clear();
  return result;
}

}  // namespace ml::output
