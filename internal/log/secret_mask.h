// The values that never reach standard error or standard output: the API
// token and the credentials in the API URL. Every write to either goes
// through this filter (log lines, the status line and the printed result
// alike), so a service that echoes the token back shows the mask instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ml::log {

// Shorter values are not masked: a token of a few characters is no secret
// worth the name, and hiding it would blot out every word that contains it
// (a one-letter token would mask that letter everywhere).
inline constexpr size_t kMinimumSecretLength = 6;
inline constexpr std::string_view kSecretMask = "[SECRET]";

class SecretMask {
 public:
  // Ignored when shorter than kMinimumSecretLength.
  void Add(std::string_view secret);
  // The user information of a URL ("user:password@host"): the password, or
  // the whole user information when it has no password part (a token in the
  // user name), is masked wherever the URL is shown, however short it is.
  void AddURLCredentials(std::string_view url);
  std::string Apply(std::string_view text) const;
  bool Empty() const { return replacements_.empty(); }
  // The length of the longest value masked; 0 when there is none.
  size_t Longest() const { return replacements_.empty() ? 0 : replacements_.front().first.size(); }
  // Whether any value masked occurs in the text.
  bool Occurs(std::string_view text) const;
  void Clear() { replacements_.clear(); }

 private:
  void AddReplacement(std::string needle, std::string replacement);

  // Longest first, so that a value is masked whole before any part of it.
  std::vector<std::pair<std::string, std::string>> replacements_;
};

// True when the URL carries user information (scheme://user:password@host).
bool HasURLCredentials(std::string_view url);

// The mask of this process.
SecretMask& Secrets();

}  // namespace ml::log
