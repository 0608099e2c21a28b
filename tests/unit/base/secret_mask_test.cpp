#include "internal/log/secret_mask.h"

#include <gtest/gtest.h>

namespace ml::log {
namespace {

TEST(SecretMaskTest, TokenIsMaskedWhereverItStands) {
  SecretMask mask;
  EXPECT_TRUE(mask.Empty());
  mask.Add("tok-abc123");
  EXPECT_EQ(mask.Apply("API Error: bad token tok-abc123 (tok-abc123)"), "API Error: bad token [SECRET] ([SECRET])");
  EXPECT_EQ(mask.Apply("no secret here"), "no secret here");
}

TEST(SecretMaskTest, ShortValuesAreNotMasked) {
  SecretMask mask;
  for (const char* value : {"", "a", "abcde"}) mask.Add(value);
  EXPECT_TRUE(mask.Empty());
  EXPECT_EQ(mask.Apply("a bad abcde"), "a bad abcde");
  mask.Add("abcdef");
  EXPECT_EQ(mask.Apply("abcdefg"), "[SECRET]g");
}

TEST(SecretMaskTest, LongerSecretsAreMaskedWholeFirst) {
  SecretMask mask;
  mask.Add("secret");
  mask.Add("secret-and-more");
  EXPECT_EQ(mask.Apply("secret-and-more / secret"), "[SECRET] / [SECRET]");
}

TEST(SecretMaskTest, SecretShownEscapedIsMaskedToo) {
  struct Case {
    const char* secret;
    const char* shown;
  } cases[] = {
      {"tok\x1bsecret", "got tok\\x1bsecret"},                             // on a log line
      {"tok<&>en12", "got tok\\u003c\\u0026\\u003een12"},                  // in JSON output
      {"tok\"en\\12", "got tok\\\"en\\\\12"},                              // in JSON output
      {"tok\x1b<secret", "got tok\\x1b<secret, tok\\u001b\\u003csecret"},  // both
  };
  for (const auto& c : cases) {
    SecretMask mask;
    mask.Add(c.secret);
    const std::string masked = mask.Apply(c.shown);
    EXPECT_EQ(masked.find("tok"), std::string::npos) << c.shown << " -> " << masked;
    EXPECT_NE(masked.find("[SECRET]"), std::string::npos) << c.shown;
  }
}

TEST(SecretMaskTest, URLCredentials) {
  struct Case {
    const char* url;
    const char* shown;
    const char* want;
  } cases[] = {
      {"https://user:pw@127.0.0.1:1/api", "Get \"https://user:pw@127.0.0.1:1/api/v4/tests/1\": refused",
       "Get \"https://user:[SECRET]@127.0.0.1:1/api/v4/tests/1\": refused"},
      {"https://user:longpassword@h/api", "password longpassword echoed", "password [SECRET] echoed"},
      {"https://user:p%40ssword1@h/api", "https://user:p%40ssword1@h/api and p@ssword1",
       "https://user:[SECRET]@h/api and [SECRET]"},
      {"https://tokenonly@h/api", "https://tokenonly@h/api", "https://[SECRET]@h/api"},
      {"https://a:b@c@h/api", "https://a:b@c@h/api", "https://a:[SECRET]@h/api"},
      {"https://h/api?x=a:b@c", "https://h/api?x=a:b@c", "https://h/api?x=a:b@c"},
      {"https://user:@h/api", "https://user:@h/api", "https://user:@h/api"},
      {"not a url", "not a url", "not a url"},
  };
  for (const auto& c : cases) {
    SecretMask mask;
    mask.AddURLCredentials(c.url);
    EXPECT_EQ(mask.Apply(c.shown), c.want) << c.url;
  }
  EXPECT_TRUE(HasURLCredentials("https://u:p@h/api"));
  EXPECT_FALSE(HasURLCredentials("https://h/api"));
  EXPECT_FALSE(HasURLCredentials("https://h/api?to=a@b"));
}

}  // namespace
}  // namespace ml::log
