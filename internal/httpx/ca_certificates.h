// Where the certificates that TLS connections trust are. The HTTP library
// looks only where the system it was built for keeps them, so a program
// built on one distribution finds nothing on another; the usual places of
// the common ones are searched instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "internal/errors/error.h"

namespace ml::httpx {

struct CaCertificates {
  std::string file;  // a bundle of certificates (PEM); empty for none
  std::string dir;   // a folder of hashed certificate files; empty for none
};

// The bundle files and folders searched, in order: Debian and Ubuntu, Fedora
// and RHEL, openSUSE, Alpine.
const std::vector<std::string>& CaBundleFiles();
const std::vector<std::string>& CaFolders();

struct CaProbe {
  std::function<std::string(const char* name)> variable;  // empty when unset
  std::function<bool(const std::string& path)> is_file;
  std::function<bool(const std::string& path)> is_dir;
};
// The process environment and file system.
CaProbe SystemCaProbe();

// SSL_CERT_FILE and SSL_CERT_DIR when either is set, as given (the user's
// choice is not second-guessed); otherwise the first bundle file and the
// first folder that exist. Neither set nor found: an error naming every path
// tried.
Result<CaCertificates> FindCaCertificates(const CaProbe& probe);

}  // namespace ml::httpx
