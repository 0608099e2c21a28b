// The TLS identity of the stand-in: generated at start, or read from files.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "internal/errors/error.h"

namespace standin {

struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct Certificate {
  std::unique_ptr<X509, X509Free> cert;
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  std::string certPem;  // what clients put in their trust store
};

// A self-signed P-256 certificate for 127.0.0.1, ::1 and localhost, valid for 30 days.
// It is marked as a CA so that it can serve as its own trust anchor.
ml::Result<Certificate> GenerateCertificate();

// A certificate and its private key from PEM files.
ml::Result<Certificate> LoadCertificate(const std::string& certPath, const std::string& keyPath);

}  // namespace standin
