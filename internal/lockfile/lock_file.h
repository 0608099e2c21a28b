// The lock file: which service test each definition file stands for, and what
// the service last returned for it. It is meant to be committed beside the
// definitions; only it can say which tests the folder owns, since the service
// cannot list them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "internal/errors/error.h"

namespace ml::lockfile {

inline constexpr const char* kDefaultLockFileName = "marrowlake.lock.json";

struct LockEntry {
  int64_t id = 0;
  std::string change_date;  // the test's changeDate as last returned
  std::string digest;       // digest of its managed fields as last returned
  bool operator==(const LockEntry&) const = default;
};

struct LockFile {
  std::map<std::string, LockEntry> tests;  // by key
  bool operator==(const LockFile&) const = default;
};

// A missing file is an empty lock; anything else unreadable (a link to
// nothing included) is an error.
Result<LockFile> ReadLockFile(const std::string& path);

// Replaces the file whole (a new file renamed over the old one), so that a
// crash leaves the old lock or the new one, never a part.
Status WriteLockFile(const std::string& path, const LockFile& lock);

// The file's text: sorted keys, indented, ending in a line feed.
std::string LockFileText(const LockFile& lock);
Result<LockFile> ParseLockFile(const std::string& text);

}  // namespace ml::lockfile
