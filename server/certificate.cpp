/*
 * Provides a certificate with its private key, plus the certificate as PEM text.
 * GenerateCertificate makes a new key and a self-signed certificate for loopback addresses, while
 * LoadCertificate reads both from PEM files and checks that they match. Failures come back as
 * error results, with OpenSSL's own reason added where one of its calls failed.
 */
#include "certificate.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace standin {
namespace {

// Reports the oldest queued error and clears the rest, so that a later failure is not explained by
// a stale entry. An empty queue gives "no detail".
std::string OpenSslError(const std::string& what) {
  const unsigned long code = ERR_get_error();
  char text[256] = "no detail";
  if (code != 0) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return what + ": " + text;
}

ml::Status AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as issuer and as subject because it signs itself; the key identifier
  // extensions read their data from it.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (extension == nullptr) return ml::Error::New(OpenSslError(std::string("cannot make extension ") + value));
  // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
  const int added = X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
  if (added != 1) return ml::Error::New(OpenSslError(std::string("cannot add extension ") + value));
  return ml::Status::Ok();
}

ml::Result<std::string> CertPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (bio == nullptr || PEM_write_bio_X509(bio, cert) != 1) {
    BIO_free(bio);
    return ml::Error::New(OpenSslError("cannot write the certificate as PEM"));
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // The bytes belong to the BIO and must be copied before it is freed.
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

// A P-256 key, through the calls OpenSSL 1.1.1 and 3 both have.
EVP_PKEY* NewP256Key() {
  // Returns null on failure and leaves the reason in OpenSSL's queue for the caller to report. The
  // caller owns the key.
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
  EVP_PKEY* key = nullptr;
  // The curve can be set only after keygen_init and has to be set before the key is generated.
  if (context != nullptr && EVP_PKEY_keygen_init(context) == 1 &&
      EVP_PKEY_CTX_set_ec_paramgen_curve_nid(context, NID_X9_62_prime256v1) == 1) {
    if (EVP_PKEY_keygen(context, &key) != 1) key = nullptr;
  }
  EVP_PKEY_CTX_free(context);
  return key;
}

}  // namespace

ml::Result<Certificate> GenerateCertificate() {
  Certificate out;
  out.key.reset(NewP256Key());
  if (!out.key) return ml::Error::New(OpenSslError("cannot generate a key"));
  out.cert.reset(X509_new());
  X509* cert = out.cert.get();
  // Version numbers count from zero, so 2 means X.509 v3, which extensions require.
  if (cert == nullptr || X509_set_version(cert, 2) != 1)
    return ml::Error::New(OpenSslError("cannot make a certificate"));

  BIGNUM* serial = BN_new();
  // Generated certificates share one issuer name, so a random serial tells them apart. With 63
  // bits it stays positive and fits in eight bytes.
  const bool serial_ok = serial != nullptr && BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                         BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)) != nullptr;
  BN_free(serial);
  if (!serial_ok) return ml::Error::New(OpenSslError("cannot set the serial number"));

  // Starts an hour early so that a clock that lags a little still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  // Counted from now, not from the start date: 30 * 24 * 3600 = 2,592,000 seconds, or 30 days.
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  if (X509_set_pubkey(cert, out.key.get()) != 1) return ml::Error::New(OpenSslError("cannot set the public key"));

  // This name is part of the certificate and must not be freed. Entries added to it change the
  // subject directly.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("marrowlake-cli"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Marrowlake stand-in"),
                             -1, -1, 0);
  // Copies the subject, so it must come after the entries above.
  X509_set_issuer_name(cert, name);

  // The order matters: the authority key identifier is taken from the issuer's subject key
  // identifier, and the issuer is this certificate, so that one must be added first. Clients that
  // check the host accept only the addresses and the name listed here.
  const std::pair<int, const char*> extensions[] = {
      {NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,digitalSignature,keyCertSign"},
      {NID_ext_key_usage, "serverAuth"},           {NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost"},
      {NID_subject_key_identifier, "hash"},        {NID_authority_key_identifier, "keyid:always"},
  };
  for (const auto& [nid, value] : extensions) ML_TRY(AddExtension(cert, nid, value));

  // Signing comes last because the signature covers all fields set above. X509_sign returns the
  // signature's size, so zero is the failure value.
  if (X509_sign(cert, out.key.get(), EVP_sha256()) == 0)
    return ml::Error::New(OpenSslError("cannot sign the certificate"));
  ML_ASSIGN_OR_RETURN(out.certPem, CertPem(cert));
  return out;
}

ml::Result<Certificate> LoadCertificate(const std::string& certPath, const std::string& keyPath) {
  Certificate out;
  FILE* cert_file = std::fopen(certPath.c_str(), "r");
  if (cert_file == nullptr) return ml::Error::New("cannot open certificate file " + certPath);
  // Reads the first certificate in the file; further ones, such as a chain, are not loaded.
  out.cert.reset(PEM_read_X509(cert_file, nullptr, nullptr, nullptr));
  std::fclose(cert_file);
  if (!out.cert) return ml::Error::New(OpenSslError("cannot read a PEM certificate from " + certPath));

  FILE* key_file = std::fopen(keyPath.c_str(), "r");
  if (key_file == nullptr) return ml::Error::New("cannot open key file " + keyPath);
  // Without a callback, OpenSSL asks for the passphrase on the terminal if the key is encrypted.
  out.key.reset(PEM_read_PrivateKey(key_file, nullptr, nullptr, nullptr));
  std::fclose(key_file);
  if (!out.key) return ml::Error::New(OpenSslError("cannot read a PEM private key from " + keyPath));
  // Catches a mixed-up pair of files here, with both paths in the message.
  if (X509_check_private_key(out.cert.get(), out.key.get()) != 1) {
    return ml::Error::New("the key in " + keyPath + " does not belong to the certificate in " + certPath);
  }
  ML_ASSIGN_OR_RETURN(out.certPem, CertPem(out.cert.get()));
  return out;
}

}  // namespace standin
