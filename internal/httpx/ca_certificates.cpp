/*
 * Picks the certificate bundle and folder that TLS connections are checked against. The
 * environment is consulted first, and the fixed path lists are searched only if it names neither.
 * Every look at the system goes through the probe passed in, so the choice itself depends on
 * nothing but the probe's answers and the lists.
 */
#include "internal/httpx/ca_certificates.h"

#include <sys/stat.h>

#include <cstdlib>

namespace ml::httpx {

const std::vector<std::string>& CaBundleFiles() {
  static const std::vector<std::string> files = {
      "/etc/ssl/certs/ca-certificates.crt",                 // Debian, Ubuntu, Alpine
      "/etc/pki/tls/certs/ca-bundle.crt",                   // Fedora, RHEL
      "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",  // Fedora, RHEL
      "/etc/ssl/ca-bundle.pem",                             // openSUSE
      "/var/lib/ca-certificates/ca-bundle.pem",             // openSUSE
      "/etc/ssl/cert.pem",                                  // Alpine
  };
  return files;
}

const std::vector<std::string>& CaFolders() {
  static const std::vector<std::string> folders = {
      "/etc/ssl/certs",                    // Debian, Ubuntu, Alpine, openSUSE
      "/etc/pki/tls/certs",                // Fedora, RHEL
      "/var/lib/ca-certificates/openssl",  // openSUSE
  };
  return folders;
}

CaProbe SystemCaProbe() {
  // Links are followed, so a linked bundle counts as a file. A failed stat counts as absent.
  auto kind = [](const std::string& path, mode_t wanted) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == wanted;
  };
  // An unset variable becomes an empty string, because a std::string must not be built from a null
  // pointer.
  return {
      .variable = [](const char* name) { return std::string(std::getenv(name) != nullptr ? std::getenv(name) : ""); },
      .is_file = [kind](const std::string& path) { return kind(path, S_IFREG); },
      .is_dir = [kind](const std::string& path) { return kind(path, S_IFDIR); },
  };
}

Result<CaCertificates> FindCaCertificates(const CaProbe& probe) {
  CaCertificates found{probe.variable("SSL_CERT_FILE"), probe.variable("SSL_CERT_DIR")};
  // One variable is enough to skip the search for both: with only SSL_CERT_DIR set, file stays
  // empty and PrepareExchange sets no CURLOPT_CAINFO from it.
  if (!found.file.empty() || !found.dir.empty()) return found;
  std::string tried;
  for (const std::string& file : CaBundleFiles()) {
    if (probe.is_file(file)) {
      found.file = file;
      break;
    }
    tried += (tried.empty() ? "" : ", ") + file;
  }
  // Runs even when a bundle was found, so both fields may be filled. The tried list is complete
  // whenever it is reported, since neither loop then stopped early.
  for (const std::string& dir : CaFolders()) {
    if (probe.is_dir(dir)) {
      found.dir = dir;
      break;
    }
    tried += (tried.empty() ? "" : ", ") + dir;
  }
  if (found.file.empty() && found.dir.empty()) {
    return Error::New("no trusted CA certificates found: set SSL_CERT_FILE or SSL_CERT_DIR (tried " + tried + ")");
  }
  return found;
}

}  // namespace ml::httpx
