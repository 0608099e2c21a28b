// Keys of the loaded configuration file that nothing reads. A misspelt key
// would otherwise be ignored without a word: `TestRunFlags: {wiat: true}`
// runs without waiting and ends with status 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/flags/store.h"

namespace ml::flags {

struct UnknownKey {
  std::string key;         // as the file gives it, in its compared (lower-case) form
  std::string suggestion;  // the nearest known key as bound, empty when none is near
};

// The file's keys that are neither bound nor a section holding bound keys, in
// key order. Known keys are the store's bindings, so a new option is known
// as soon as it is bound.
std::vector<UnknownKey> UnknownFileKeys(const ConfigStore& store);

// The known key a user most likely meant by `key`: one a slip of a letter or
// two away, the option of that name in a command's section when `key` has no
// section, or the key whose environment variable `key` names. Empty when none
// is close enough to be worth naming.
std::string NearestKey(std::string_view key, const std::vector<KeyBinding>& known);

}  // namespace ml::flags
