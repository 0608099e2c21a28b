/*
 * Checks how the CA bundle file and folder are chosen, without touching the real machine.
 * FakeSystem holds made-up variables, files and folders, and its Probe answers the questions
 * FindCaCertificates asks. One test compares the choice for a table of systems, the other the
 * error when nothing is found.
 */
#include "internal/httpx/ca_certificates.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace ml::httpx {
namespace {

// A system with the given variables, files and folders.
struct FakeSystem {
  std::map<std::string, std::string> variables;
  std::set<std::string> files;
  std::set<std::string> dirs;

  // The lambdas capture this, so the probe must not be used after its FakeSystem is gone. A
  // variable that is not in the map reads as an empty string, the same answer as for one set to
  // nothing.
  CaProbe Probe() const {
    return {
        .variable = [this](const char* name) { return variables.count(name) ? variables.at(name) : ""; },
        .is_file = [this](const std::string& path) { return files.count(path) > 0; },
        .is_dir = [this](const std::string& path) { return dirs.count(path) > 0; },
    };
  }
};

// File and folder are looked for separately, so either may be found alone. A variable set by the
// user ends the search: with SSL_CERT_FILE given, the folder stays empty although /etc/ssl/certs
// exists, and the named file need not exist.
TEST(FindCaCertificates, VariablesFirstThenEachDistributionsPlaces) {
  struct Case {
    std::string name;
    FakeSystem system;
    std::string file;
    std::string dir;
  };
  const Case cases[] = {
      {"Debian and Ubuntu",
       {{}, {"/etc/ssl/certs/ca-certificates.crt"}, {"/etc/ssl/certs"}},
       "/etc/ssl/certs/ca-certificates.crt",
       "/etc/ssl/certs"},
      {"Fedora and RHEL",
       {{}, {"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"}, {"/etc/pki/tls/certs"}},
       "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
       "/etc/pki/tls/certs"},
      {"openSUSE",
       {{}, {"/var/lib/ca-certificates/ca-bundle.pem"}, {"/var/lib/ca-certificates/openssl"}},
       "/var/lib/ca-certificates/ca-bundle.pem",
       "/var/lib/ca-certificates/openssl"},
      {"Alpine without the bundle package", {{}, {"/etc/ssl/cert.pem"}, {}}, "/etc/ssl/cert.pem", ""},
      {"a folder alone", {{}, {}, {"/etc/ssl/certs"}}, "", "/etc/ssl/certs"},
      {"a folder's name is no bundle file", {{}, {}, {"/etc/ssl/cert.pem"}}, "", ""},
      {"the user's file wins, and is not checked",
       {{{"SSL_CERT_FILE", "/mine.pem"}}, {"/etc/ssl/certs/ca-certificates.crt"}, {"/etc/ssl/certs"}},
       "/mine.pem",
       ""},
      {"the user's folder wins", {{{"SSL_CERT_DIR", "/my/certs"}}, {}, {}}, "", "/my/certs"},
      {"an empty variable counts as unset",
       {{{"SSL_CERT_FILE", ""}}, {"/etc/ssl/certs/ca-certificates.crt"}, {}},
       "/etc/ssl/certs/ca-certificates.crt",
       ""},
  };
  for (const Case& c : cases) {
    Result<CaCertificates> found = FindCaCertificates(c.system.Probe());
    // A case that expects neither a file nor a folder stands for a failed search.
    if (c.file.empty() && c.dir.empty()) {
      EXPECT_FALSE(found.ok()) << c.name;
      continue;
    }
    // Stops before the result is read, since a failed one holds no value.
    ASSERT_TRUE(found.ok()) << c.name << ": " << found.error().Message();
    EXPECT_EQ(found->file, c.file) << c.name;
    EXPECT_EQ(found->dir, c.dir) << c.name;
  }
}

TEST(FindCaCertificates, NoneFoundNamesEveryPathTried) {
  FakeSystem empty;
  Result<CaCertificates> found = FindCaCertificates(empty.Probe());
  ASSERT_FALSE(found.ok());
  const std::string message = found.error().Message();
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(message.rfind("no trusted CA certificates found: set SSL_CERT_FILE or SSL_CERT_DIR (tried ", 0), 0u)
      << message;
  // The paths come from the lists themselves, so a newly added place is checked without changing
  // the test.
  for (const std::string& path : CaBundleFiles()) EXPECT_NE(message.find(path), std::string::npos) << path;
  for (const std::string& path : CaFolders()) EXPECT_NE(message.find(path), std::string::npos) << path;
}

}  // namespace
}  // namespace ml::httpx
