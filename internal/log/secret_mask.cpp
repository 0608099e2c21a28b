#include "internal/log/secret_mask.h"

#include <string.h>

#include <algorithm>

#include "internal/jsonx/value.h"
#include "internal/unicode/escape.h"

namespace ml::log {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "user:password" of scheme://user:password@host/path, or empty.
std::string_view UserInformation(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {};
  std::string_view authority = url.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  return authority.substr(0, at);
}

}  // namespace

bool HasURLCredentials(std::string_view url) { return !UserInformation(url).empty(); }

void SecretMask::AddReplacement(std::string needle, std::string replacement) {
  if (needle.empty()) return;
  for (const auto& [known, _] : replacements_) {
    if (known == needle) return;
  }
  replacements_.emplace_back(std::move(needle), std::move(replacement));
  std::stable_sort(replacements_.begin(), replacements_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

void SecretMask::Add(std::string_view secret) {
  if (secret.size() < kMinimumSecretLength) return;
  AddReplacement(std::string(secret), std::string(kSecretMask));
  // A secret with control characters would be shown escaped.
  std::string shown = unicode::Escaped(secret, unicode::kLogLine);
  if (shown != secret) AddReplacement(std::move(shown), std::string(kSecretMask));
  // Echoed back by the service and printed as JSON, it is written with the
  // writer's escapes (a quote, a backslash, '<', '>', '&').
  std::string written;
  jsonx::WriteString(secret, written);
  written = written.substr(1, written.size() - 2);
  if (written != secret) AddReplacement(std::move(written), std::string(kSecretMask));
}

void SecretMask::AddURLCredentials(std::string_view url) {
  const std::string_view user_information = UserInformation(url);
  if (user_information.empty()) return;
  const size_t colon = user_information.find(':');
  const std::string_view hidden =
      colon == std::string_view::npos ? user_information : user_information.substr(colon + 1);
  if (hidden.empty()) return;
  const std::string kept(user_information.substr(0, user_information.size() - hidden.size()));
  AddReplacement(std::string(user_information) + "@", kept + std::string(kSecretMask) + "@");
  Add(hidden);
  Add(PercentDecoded(hidden));
}

bool SecretMask::Occurs(std::string_view text) const {
  for (const auto& [needle, _] : replacements_) {
    if (::memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr) return true;
  }
  return false;
}

std::string SecretMask::Apply(std::string_view text) const {
  std::string out(text);
  for (const auto& [needle, replacement] : replacements_) {
    size_t at = out.find(needle);
    while (at != std::string::npos) {
      out.replace(at, needle.size(), replacement);
      at = out.find(needle, at + replacement.size());
    }
  }
  return out;
}

SecretMask& Secrets() {
  static SecretMask mask;
  return mask;
}

}  // namespace ml::log
