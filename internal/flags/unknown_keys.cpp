#include "internal/flags/unknown_keys.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "internal/flags/config_file.h"

namespace ml::flags {
namespace {

// Edits (insertion, deletion, substitution, swap of neighbours) between two
// texts: the slips a person makes when typing a key. Three rows of the table
// are enough.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string_view LastSegment(std::string_view key) {
  size_t dot = key.rfind('.');
  return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// Short names are near many others by chance: the shorter the name, the
// fewer edits still count as a slip.
size_t SlipAllowance(std::string_view key) {
  size_t length = LastSegment(key).size();
  if (length <= 4) return 1;
  if (length <= 8) return 2;
  return 3;
}

bool IsKnown(const std::string& key, const std::vector<KeyBinding>& known) {
  for (const KeyBinding& binding : known) {
    const std::string bound = NormalizeKey(binding.key);
    if (bound == key) return true;
    // An empty section (`TestRunFlags:` in YAML) is not a key of its own.
    if (bound.size() > key.size() && bound.compare(0, key.size(), key) == 0 && bound[key.size()] == '.') return true;
  }
  return false;
}

}  // namespace

std::string NearestKey(std::string_view key, const std::vector<KeyBinding>& known) {
  const std::string wanted = NormalizeKey(key);
  for (const KeyBinding& binding : known) {
    for (const std::string& env : binding.env_vars) {
      if (NormalizeKey(env) == wanted) return binding.key;
    }
  }
  if (wanted.find('.') == std::string::npos) {
    for (const KeyBinding& binding : known) {
      const std::string bound = NormalizeKey(binding.key);
      if (bound.find('.') != std::string::npos && LastSegment(bound) == wanted) return binding.key;
    }
  }
  std::string nearest;
  size_t best = std::numeric_limits<size_t>::max();
  const size_t allowance = SlipAllowance(wanted);
  for (const KeyBinding& binding : known) {
    const std::string bound = NormalizeKey(binding.key);
    // Lengths this far apart are too many edits apart; a key of any length
    // costs no more than the keys it is compared with.
    if (std::max(wanted.size(), bound.size()) - std::min(wanted.size(), bound.size()) > allowance) continue;
    size_t distance = EditDistance(wanted, bound);
    if (distance < best) {
      best = distance;
      nearest = binding.key;
    }
  }
  return best <= allowance ? nearest : std::string();
}

std::vector<UnknownKey> UnknownFileKeys(const ConfigStore& store) {
  const std::vector<KeyBinding> known = store.Bindings();
  std::vector<UnknownKey> unknown;
  for (const std::string& key : store.FileKeys()) {
    if (IsKnown(key, known)) continue;
    unknown.push_back({key, NearestKey(key, known)});
  }
  return unknown;
}

}  // namespace ml::flags
