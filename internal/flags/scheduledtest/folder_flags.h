// The options that `test export`, `test plan` and `test apply` share: the
// folder of definitions and its lock file.
#pragma once

#include "internal/flags/field_tags.h"

namespace ml::flags::scheduledtest {

inline FieldTags DirTags(const char* usage) {
  return FieldTags{.name = "Dir", .flag = "dir", .usage = usage, .env = "MARROWLAKE_DIR"};
}

inline FieldTags LockFileTags() {
  return FieldTags{.name = "LockFile",
                   .flag = "lock-file",
                   .usage =
                       "The lock file that maps each definition file to its test (default: "
                       "marrowlake.lock.json in the folder)",
                   .env = "MARROWLAKE_LOCK_FILE"};
}

}  // namespace ml::flags::scheduledtest
