/*
 * Writes live tests into a folder as definition files and ties each file to its test in the lock
 * file. ExecuteExport fetches all the tests, picks a key for each through ChooseKey and
 * KeyFromName, and only then writes the files, with the lock last. The key is both the file name
 * without its extension and the name in the lock, so it must be unused in both places. IDs the
 * service does not return are listed in the output and make the command end with status 1.
 */
#include "internal/usecase/testsascode/exporter.h"

#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "internal/definitionfiles/definition_folder.h"
#include "internal/definitionfiles/yaml_document.h"
#include "internal/fmtx/sprintf.h"
#include "internal/io/atomic_file.h"
#include "internal/lockfile/lock_file.h"
#include "internal/log/logger.h"
#include "internal/plan/managed_fields.h"
#include "internal/plan/plan_review.h"
#include "internal/types/command_outcome.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/testsascode/plan_maker.h"

namespace ml::usecase::testsascode {
namespace {

// Limits the part made from the name; the ID and number that ChooseKey may append come on top.
constexpr size_t kLongestKey = 48;

// A missing or non-text value gives an empty string, from which KeyFromName makes "test-" and the
// ID.
std::string TextAt(const jsonx::Value& test, const char* key) {
  const jsonx::Value* found = test.Find(key);
  return found != nullptr && found->IsString() ? found->AsString() : std::string();
}

// All three extensions count, whatever format is being written, because they would share one key.
// A path that cannot be examined counts as not taken.
bool FileTakenByKey(const std::filesystem::path& folder, const std::string& key) {
  for (const char* extension : {".json", ".yaml", ".yml"}) {
    std::error_code error;
    if (std::filesystem::exists(folder / (key + extension), error)) return true;
  }
  return false;
}

class testExporterImpl : public TestExporter {
 public:
  testExporterImpl(std::shared_ptr<service::testsascode::TestSyncService> service, SyncOutput output)
      : service_(std::move(service)), output_(std::move(output)) {}

  Result<std::string> ExecuteExport(const Context& ctx, flags::scheduledtest::TestExportFlags options) override {
    log::Trace("Executing test export");
    const std::filesystem::path folder(*options.Dir);
    std::string format = options.FileFormat.value_or("JSON");
    // toupper is undefined for negative char values, hence the cast.
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool yaml = format == "YAML";
    const std::string extension = yaml ? ".yaml" : ".json";
    const std::string lock_path = LockFilePath(folder.string(), options.LockFile);

    std::vector<int64_t> ids;
    // std::stoll throws on text that does not begin with a number, so the IDs must have been
    // checked before this point.
    for (const std::string& id : *options.TestIDs) ids.push_back(std::stoll(id));
    Result<lockfile::LockFile> locked = lockfile::ReadLockFile(lock_path);
    if (!locked.ok()) return types::NewInputError(nullptr, locked.error().Message(), false);
    lockfile::LockFile lock = std::move(locked).value();

    ML_ASSIGN_OR_RETURN(auto tests, service_->GetTests(ctx, ids));
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return Error::New(fmtx::Sprintf("cannot make the folder %s: %s", folder.string(), made.message()));

    // Every key is chosen and every refusal made before a file is written: a
    // file left without its lock entry would be created as a second test.
    struct Chosen {
      int64_t id;
      const jsonx::Value* test;
      std::string key;
    };
    std::vector<Chosen> chosen;
    std::set<std::string> taken;
    std::vector<std::string> missing;
    std::set<int64_t> done;
    for (int64_t id : ids) {
      // An ID given twice is exported, or reported missing, once.
      if (!done.insert(id).second) continue;
      auto test = tests.find(id);
      if (test == tests.end()) {
        missing.push_back(std::to_string(id));
        continue;
      }
      const std::string key = ChooseKey(lock, taken, folder, id, TextAt(test->second, "name"));
      // Matters for a test already in the lock, whose key is reused without a look at the folder.
      // If 7 is locked as "checkout" and checkout.json exists, a YAML export would leave two files
      // for one key. A file with the same extension is simply replaced.
      for (const char* other : {".json", ".yaml", ".yml"}) {
        std::error_code error;
        if (other != extension && std::filesystem::exists(folder / (key + other), error)) {
          return types::NewInputError(
              nullptr,
              fmtx::Sprintf("test %d is already exported as %s%s; remove it to export in another format", id, key,
                            other),
              false);
        }
      }
      taken.insert(key);
      chosen.push_back({id, &test->second, key});
    }

    jsonx::Value::Array exported;
    std::string review;
    for (const Chosen& one : chosen) {
      const std::string file_name = one.key + extension;
      const jsonx::Value content = plan::WithoutServiceOwnedFields(*one.test);
      std::string text;
      if (yaml) {
        ML_ASSIGN_OR_RETURN(text, definitionfiles::WriteYAML(content));
      } else {
        ML_TRY(jsonx::WriteIndent(content, text, "", "  "));
        text.push_back('\n');
      }
      Status written = io::WriteFileAtomically((folder / file_name).string(), text);
      if (!written.ok()) {
        Error failed = fmtx::Wrapf("failed to write %s: %w", file_name, written.error());
        // With no file written yet, the lock has nothing new to record.
        if (exported.empty()) return failed;
        // Saves entries for the files already written, so that a later apply does not create their
        // tests again.
        Status saved = lockfile::WriteLockFile(lock_path, lock);
        if (!saved.ok())
          return fmtx::Wrapf("%s; the files written before it have no lock entry: %w", failed.Message(), saved.error());
        return failed;
      }
      // Taken from the test as fetched, not from the stripped content, because a later plan or
      // apply compares it with a full live test.
      plan::SeenState seen = plan::SeenStateOf(*one.test);
      lock.tests[one.key] = lockfile::LockEntry{one.id, std::move(seen.change_date), std::move(seen.digest)};
      exported.push_back(jsonx::Value::MakeObject({{"key", jsonx::Value::String(one.key)},
                                                   {"file", jsonx::Value::String(file_name)},
                                                   {"testId", jsonx::Value::ExactInteger(one.id)}}));
      review += fmtx::Sprintf("exported %s (test %d) to %s\n", plan::TerminalSafe(one.key), one.id,
                              plan::TerminalSafe(file_name));
    }
    ML_TRY(lockfile::WriteLockFile(lock_path, lock));
    // The size is read here because the next statement moves `exported` away.
    review += fmtx::Sprintf("Export: %d exported, %d not found.", exported.size(), missing.size());
    jsonx::Value document = jsonx::Value::MakeObject(
        {{"exported", jsonx::Value::MakeArray(std::move(exported))}, {"lockFile", jsonx::Value::String(lock_path)}});
    jsonx::Value::Array not_found;
    for (const std::string& id : missing) not_found.push_back(jsonx::Value::String(id));
    document.Set("notFound", jsonx::Value::MakeArray(std::move(not_found)));
    ML_ASSIGN_OR_RETURN(std::string shown, output_.Present(document, review));
    if (!missing.empty()) {
      std::string ids_text;
      for (const std::string& id : missing) ids_text += (ids_text.empty() ? "" : ", ") + id;
      return types::CommandOutcome(1, "tests not found: " + ids_text, std::move(shown)).ToError();
    }
    return shown;
  }

 private:
  // `taken`: the keys already chosen in this export.
  static std::string ChooseKey(const lockfile::LockFile& lock, const std::set<std::string>& taken,
                               const std::filesystem::path& folder, int64_t id, const std::string& name) {
    // A test that is already locked keeps its key even if it was renamed since, so a repeated
    // export updates the same file.
    for (const auto& [key, entry] : lock.tests) {
      if (entry.id == id) return key;
    }
    auto free = [&](const std::string& key) {
      return lock.tests.count(key) == 0 && taken.count(key) == 0 && !FileTakenByKey(folder, key);
    };
    const std::string key = KeyFromName(name, id);
    if (free(key)) return key;
    // The ID's suffix may itself be taken: "Checkout 7" is "checkout-7" too.
    const std::string with_id = key + "-" + std::to_string(id);
    std::string candidate = with_id;
    // For a test "Checkout" with ID 7 this tries "checkout", "checkout-7", "checkout-7-2",
    // "checkout-7-3" and so on until one is free.
    for (int n = 2; !free(candidate); ++n) candidate = with_id + "-" + std::to_string(n);
    return candidate;
  }

  std::shared_ptr<service::testsascode::TestSyncService> service_;
  SyncOutput output_;
};

}  // namespace

// Keeps ASCII letters and digits in lower case and turns each run of other bytes into one dash,
// with none at either end: "Checkout / EU (prod)" becomes "checkout-eu-prod". A name with nothing
// to keep, such as "***" with ID 42, gives "test-42".
std::string KeyFromName(const std::string& name, int64_t id) {
  std::string key;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80) {
      key.push_back(static_cast<char>(std::tolower(u)));
    } else if (!key.empty() && key.back() != '-') {
      key.push_back('-');
    }
    // Each step adds at most one character, so the key stops at exactly the limit; a dash left at
    // the cut is removed below.
    if (key.size() >= kLongestKey) break;
  }
  while (!key.empty() && key.back() == '-') key.pop_back();
  if (key.empty()) return "test-" + std::to_string(id);
  return key;
}

std::shared_ptr<TestExporter> NewTestExporter(std::shared_ptr<service::testsascode::TestSyncService> service,
                                              SyncOutput output) {
  return std::make_shared<testExporterImpl>(std::move(service), std::move(output));
}

}  // namespace ml::usecase::testsascode
