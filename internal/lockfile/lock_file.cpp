#include "internal/lockfile/lock_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "internal/definitionfiles/definition_folder.h"
#include "internal/fmtx/sprintf.h"
#include "internal/io/atomic_file.h"
#include "internal/io/filesystem.h"
#include "internal/jsonx/value.h"

namespace ml::lockfile {
namespace {

constexpr int kVersion = 1;

Error Malformed(const std::string& why) { return Error::New("the lock file is not valid: " + why); }

}  // namespace

std::string LockFileText(const LockFile& lock) {
  // Started as an object so that a lock without entries is written as an empty object under
  // "tests", which ParseLockFile accepts.
  jsonx::Value tests = jsonx::Value::MakeObject();
  for (const auto& [key, entry] : lock.tests) {
    tests.Set(key, jsonx::Value::MakeObject({{"id", jsonx::Value::ExactInteger(entry.id)},
                                             {"changeDate", jsonx::Value::String(entry.change_date)},
                                             {"digest", jsonx::Value::String(entry.digest)}}));
  }
  // MakeObject sorts the members, so "tests" precedes "version" in the file whatever order is
  // given here.
  jsonx::Value document =
      jsonx::Value::MakeObject({{"version", jsonx::Value::Number(kVersion)}, {"tests", std::move(tests)}});
  std::string text;
  (void)jsonx::WriteIndent(document, text, "", "  ");
  // WriteIndent ends at the closing brace, so the final line feed has to be added here.
  text.push_back('\n');
  return text;
}

Result<LockFile> ParseLockFile(const std::string& text) {
  Result<jsonx::Value> parsed = jsonx::Parse(text);
  if (!parsed.ok()) return fmtx::Wrapf("the lock file is not valid JSON: %w", parsed.error());
  if (!parsed->IsObject()) return Malformed("not an object");
  const jsonx::Value* version = parsed->Find("version");
  if (version == nullptr || !version->IsNumber() || version->AsNumber() != kVersion) {
    return Malformed("its version is not 1");
  }
  LockFile lock;
  const jsonx::Value* tests = parsed->Find("tests");
  if (tests == nullptr) return lock;
  if (!tests->IsObject()) return Malformed("\"tests\" is not an object");
  // Keys are file names that export writes to and that prune takes as the
  // test's only owner, so none may reach outside the folder or share a test.
  std::map<int64_t, std::string> key_of_id;
  for (const auto& [key, value] : tests->AsObject()) {
    if (!definitionfiles::IsFileKey(key))
      return Malformed(fmtx::Sprintf("the key %q is no file name of the folder", key));
    const jsonx::Value* id = value.IsObject() ? value.Find("id") : nullptr;
    const std::optional<int64_t> number = id != nullptr ? id->AsInt64() : std::nullopt;
    if (!number.has_value() || *number <= 0) {
      return Malformed(fmtx::Sprintf("the entry %q has no test ID", key));
    }
    if (auto [at, inserted] = key_of_id.emplace(*number, key); !inserted) {
      return Malformed(fmtx::Sprintf("the entries %q and %q both name test %d", at->second, key, *number));
    }
    LockEntry entry;
    entry.id = *number;
    if (const jsonx::Value* date = value.Find("changeDate"); date != nullptr && date->IsString()) {
      entry.change_date = date->AsString();
    }
    if (const jsonx::Value* digest = value.Find("digest"); digest != nullptr && digest->IsString()) {
      entry.digest = digest->AsString();
    }
    lock.tests.emplace(key, std::move(entry));
  }
  return lock;
}

Result<LockFile> ReadLockFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int code = errno;
    // Only a name that holds nothing is an empty lock. A link to nothing (a
    // shared lock not there today) or a path that cannot be looked at would
    // plan every file as a new test.
    struct stat link {};
    const bool nothing_there = code == ENOENT || code == ENOTDIR;
    if (nothing_there && ::lstat(path.c_str(), &link) != 0) return LockFile{};
    if (nothing_there) return Error::New(fmtx::Sprintf("the lock file %s is a link to nothing", path));
    return Error::New(fmtx::Sprintf("cannot read the lock file %s: %s", path, std::strerror(code)));
  }
  io::OSFilesystem filesystem;
  if (!filesystem.FileExists(path)) return Error::New(fmtx::Sprintf("the lock file %s is not a regular file", path));
  Result<std::string> text = filesystem.ReadAllText(path);
  if (!text.ok()) return fmtx::Wrapf("failed to read the lock file: %w", text.error());
  Result<LockFile> lock = ParseLockFile(*text);
  if (!lock.ok()) return fmtx::Wrapf("%s: %w", path, lock.error());
  return lock;
}

Status WriteLockFile(const std::string& path, const LockFile& lock) {
  Status written = io::WriteFileAtomically(path, LockFileText(lock));
  if (!written.ok()) return fmtx::Wrapf("failed to write the lock file: %w", written.error());
  return Status::Ok();
}

}  // namespace ml::lockfile
