/*
 * Checks the enumeration types, each an integer id with names attached: text to id through the
 * Parse functions and Set, id to text through String, and backend records to ids. An id has
 * meaning only within its own type: 25 is Playwright as a TestType but API as a MonitorType. A
 * failed parse yields an error that starts with the refused text and wraps the type's fixed error,
 * so callers can recognise it without comparing messages.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "internal/enums/authentication_type.h"
#include "internal/enums/backend_conversions.h"
#include "internal/enums/formatter_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/setting_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"
#include "internal/fmtx/sprintf.h"

namespace ml::enums {
namespace {

// One row of the table: type names the Parse function to use, and an empty error means that
// parsing must succeed.
struct ParseCase {
  std::string type;
  std::string text;
  int want;  // ignored when an error is expected
  std::string error;
};

// Parses through the named enumeration's own Parse function.
Result<int> ParseByName(const std::string& type, const std::string& text) {
  // The Parse functions return results of different types, so this generic lambda brings them down
  // to Result<int>. The return type is spelled out because the two returns differ, and the error
  // is passed on as it came.
  auto map = [](auto result) -> Result<int> {
    if (!result.ok()) return result.error();
    return result->Get();
  };
  if (type == "TestType") return map(ParseTestType(text));
  if (type == "MonitorType") return map(ParseMonitorType(text));
  if (type == "StatusType") return map(ParseStatusType(text));
  if (type == "AuthenticationType") return map(ParseAuthenticationType(text));
  if (type == "FormatterType") return map(ParseFormatterType(text));
  if (type == "SettingType") return map(ParseSettingType(text));
  // Any name not matched above ends here, so a new enumeration needs its own line or its rows
  // would be parsed as TransactionScriptType.
  return map(ParseTransactionScriptType(text));
}

TEST(EnumsTest, ParseTable) {
  // Case is ignored but blanks count: "inherit & add" is accepted, "Inherit&Add" and " Playwright"
  // are not. An id written as text is refused too, as "6" shows. Unknown is a name that parses,
  // yet its id differs by type: -1 for TestType and StatusType, 0 for FormatterType.
  const std::vector<ParseCase> cases = {
      {"TestType", "Playwright", 25, ""},
      {"TestType", "playwright", 25, ""},
      {"TestType", "PLAYWRIGHT", 25, ""},
      {"TestType", "api", 9, ""},
      {"TestType", "Unknown", -1, ""},
      {"TestType", " Playwright", 0, " Playwright is not a valid TestType, try [Unknown, API, Playwright]"},
      {"TestType", "playwrite", 0, "playwrite is not a valid TestType, try [Unknown, API, Playwright]"},
      {"TestType", "", 0, " is not a valid TestType, try [Unknown, API, Playwright]"},
      {"MonitorType", "chrome", 18, ""},
      {"MonitorType", "API", 25, ""},
      {"MonitorType", "x", 0, "x is not a valid MonitorType, try [Unknown, Chrome, API]"},
      {"StatusType", "inactive", 1, ""},
      {"StatusType", "unknown", -1, ""},
      {"StatusType", "on", 0, "on is not a valid StatusType, try [Unknown, Active, Inactive]"},
      {"AuthenticationType", "ntlm", 3, ""},
      {"AuthenticationType", "None", 0, ""},
      {"AuthenticationType", "kerberos", 7, ""},
      {"AuthenticationType", "6", 0,
       "6 is not a valid AuthenticationType, try [Unknown, None, Basic, Digest, NTLM, Plain, Login, Kerberos]"},
      {"FormatterType", "json", 1, ""},
      {"FormatterType", "Table", 2, ""},
      {"FormatterType", "unknown", 0, ""},
      {"FormatterType", "xml", 0, "xml is not a valid FormatterType, try [Unknown, JSON, Table]"},
      {"SettingType", "inherit & add", 2, ""},
      {"SettingType", "NO SETTINGS", 3, ""},
      {"SettingType", "Inherit&Add", 0,
       "Inherit&Add is not a valid SettingType, try [Unknown, Inherit, Override, Inherit & Add, No Settings]"},
      {"TransactionScriptType", "javascript", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " <- \"" + c.text + "\"");
    Result<int> got = ParseByName(c.type, c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.error);
    }
  }
}

TEST(EnumsTest, ParseFailureWrapsTheFixedError) {
  auto bad = ParseTestType("bogus");
  ASSERT_FALSE(bad.ok());
  EXPECT_TRUE(IsFixedError(bad.error(), ErrTestTypeInvalid()));
  EXPECT_FALSE(IsFixedError(bad.error(), ErrMonitorTypeInvalid()));
  // Similar wording is not enough: this error wraps nothing, so it is not taken for the fixed one.
  EXPECT_FALSE(IsFixedError(Error::New("bogus is not a valid TestType"), ErrTestTypeInvalid()));
  // Still recognisable after further wrapping.
  Error wrapped = Error::Wrap("invalid value: " + bad.error().Message(), bad.error());
  EXPECT_TRUE(IsFixedError(wrapped, ErrTestTypeInvalid()));
  // The fixed text has no refused word in it; parsing "bogus" puts "bogus is " in front.
  EXPECT_EQ(ErrTestTypeInvalid().Message(), "not a valid TestType, try [Unknown, API, Playwright]");
}

TEST(EnumsTest, StringFallsBackToNumber) {
  EXPECT_EQ(TestType(25).String(), "Playwright");
  EXPECT_EQ(TestType(7).String(), "TestType(7)");
  // A default-constructed value has id 0, and what that means depends on the type: no name for
  // TestType, but None, Active or Unknown for the others below. Id 6 of AuthenticationType is a
  // gap before Kerberos at 7, so it prints as a number.
  EXPECT_EQ(TestType().String(), "TestType(0)");
  EXPECT_EQ(AuthenticationType(6).String(), "AuthenticationType(6)");
  EXPECT_EQ(AuthenticationType().String(), "None");
  EXPECT_EQ(StatusType().String(), "Active");
  EXPECT_EQ(MonitorType(-1).String(), "Unknown");
  EXPECT_EQ(FormatterType().String(), "Unknown");
  EXPECT_EQ(TransactionScriptType(3).String(), "Playwright");
  EXPECT_EQ(SettingType(2).String(), "Inherit & Add");
}

TEST(EnumsTest, SetStoresFailureValueOnError) {
  TestType type(TestType::kAPI);
  EXPECT_TRUE(type.Set("playwright").ok());
  EXPECT_EQ(type.Get(), TestType::kPlaywright);
  Status bad = type.Set("nope");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "nope is not a valid TestType, try [Unknown, API, Playwright]");
  // A failed Set overwrites the earlier Playwright with -1, so a caller must check the Status and
  // cannot count on the old value being kept.
  EXPECT_EQ(type.Get(), -1);

  FormatterType format(FormatterType::kJSON);
  EXPECT_FALSE(format.Set("yaml").ok());
  // For this type the value stored on failure is kUnknown, which is 0 and not -1.
  EXPECT_EQ(format.Get(), FormatterType::kUnknown);
}

TEST(EnumsTest, TypeAndIsKnown) {
  EXPECT_EQ(TestType().Type(), "TestType");
  EXPECT_EQ(FormatterType().Type(), "FormatterType");
  // Known means having a name other than Unknown. So id 0 is known for StatusType, where it is
  // Active, but not for FormatterType, where it is Unknown.
  EXPECT_TRUE(TestType(9).IsKnown());
  EXPECT_FALSE(TestType(-1).IsKnown());
  EXPECT_FALSE(TestType(30).IsKnown());
  EXPECT_TRUE(StatusType(0).IsKnown());
  EXPECT_FALSE(FormatterType(0).IsKnown());
  EXPECT_TRUE(FormatterType(2).IsKnown());
}

TEST(EnumsTest, KnownNamesAndUnknownErrors) {
  // These lists leave out Unknown, and so do the messages of the unknown errors below, while a
  // parse failure offers it among the choices.
  EXPECT_EQ(TestTypeKnownNames(), (std::vector<std::string>{"API", "Playwright"}));
  EXPECT_EQ(MonitorTypeKnownNames(), (std::vector<std::string>{"Chrome", "API"}));
  EXPECT_EQ(TestTypeUnknownError().Message(), "value for TestType is unknown, try [API, Playwright]");
  EXPECT_EQ(MonitorTypeUnknownError().Message(), "value for MonitorType is unknown, try [Chrome, API]");
}

TEST(EnumsTest, ComparesWithConstantsAndPrintsName) {
  TestType type = TestType::kPlaywright;
  EXPECT_TRUE(type == TestType::kPlaywright);
  EXPECT_TRUE(type != TestType(TestType::kAPI));
  // The formatter prints through String, so an id without a name shows its numbered form and not a
  // bare 6.
  EXPECT_EQ(fmtx::Sprintf("%v", type), "Playwright");
  EXPECT_EQ(fmtx::Sprintf("%s", AuthenticationType(6)), "AuthenticationType(6)");
}

// The conversions accept this locally defined type, so they depend on its field names and not on
// one fixed record class.
struct LookupRecord {
  std::optional<int32_t> Id;
  std::optional<std::string> Name;
};

TEST(EnumsTest, BackendConversionsTakeTheIdUnchecked) {
  // Only Id counts: 25 is taken whatever the name says, and a record with just the name
  // "Playwright" gives -1. An id without a name, such as 30, is kept as it is and shows up as
  // "TestType(30)".
  EXPECT_EQ(TestTypeFromBackendTestType(LookupRecord{25, "whatever"}).Get(), 25);
  EXPECT_EQ(TestTypeFromBackendTestType(LookupRecord{std::nullopt, "Playwright"}).Get(), -1);
  EXPECT_EQ(InstantTestTypeFromBackendInstantTestType(LookupRecord{30, std::nullopt}).String(), "TestType(30)");
  EXPECT_EQ(MonitorTypeFromBackendType(LookupRecord{18, std::nullopt}).String(), "Chrome");
  EXPECT_EQ(TransactionScriptTypeFromBackendType(LookupRecord{2, std::nullopt}).String(), "Javascript");
  // The pointer is typed so that the record type can be deduced from it, which a bare nullptr
  // would not allow. A null record gives -1, the same as a missing id.
  const LookupRecord* none = nullptr;
  EXPECT_EQ(MonitorTypeFromBackendType(none).Get(), -1);
}

}  // namespace
}  // namespace ml::enums
