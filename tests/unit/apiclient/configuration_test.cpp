// Server URL choice: indices, variables and the context value checks.
#include "apiclient/configuration.h"

#include <gtest/gtest.h>

namespace ml::apiclient {
namespace {

using Vars = std::map<std::string, std::string>;

// Builds a one-entry list whose URL has two placeholders but only one declared variable. Since
// version is not declared, {version} stays in the resulting URLs as written. The default host is
// in none of the allowed lists used here.
ServerConfigurations HostServers(std::vector<std::string> allowed) {
  ServerConfiguration server{"https://{host}/api/{version}", "", {}};
  server.Variables["host"] = ServerVariable{"", "default.example", std::move(allowed)};
  return ServerConfigurations{server};
}

// The number at the end of the message is the last valid index, not the size: one server gives 0,
// and an empty list gives -1.
TEST(ServerConfigurationsTest, IndexOutOfRange) {
  ServerConfigurations servers{ServerConfiguration{"/api", "", {}}};
  for (int index : {1, -1}) {
    auto url = servers.URL(index, {});
    ASSERT_FALSE(url.ok());
    EXPECT_EQ(url.error().Message(), "index " + std::to_string(index) + " out of range 0");
  }
  auto none = ServerConfigurations{}.URL(0, {});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Message(), "index 0 out of range -1");
}

TEST(ServerConfigurationsTest, Variables) {
  struct Case {
    std::vector<std::string> allowed;
    Vars given;
    std::string want;  // URL, or the error text
    bool ok;
  };
  const Case cases[] = {
      {{}, {{"host", "any.example"}}, "https://any.example/api/{version}", true},
      {{"a", "b"}, {{"host", "b"}}, "https://b/api/{version}", true},
      {{"a", "b"}, {}, "https://default.example/api/{version}", true},
      {{"a", "b"}, {{"host", "c"}}, "the variable host in the server URL has invalid value c. Must be [a b]", false},
      {{"a", "b"}, {{"host", "A"}}, "the variable host in the server URL has invalid value A. Must be [a b]", false},
  };
  for (const auto& c : cases) {
    auto url = HostServers(c.allowed).URL(0, c.given);
    // Stops on a mismatch, so the next line never reads a URL from a failed result.
    ASSERT_EQ(url.ok(), c.ok) << c.want;
    EXPECT_EQ(c.ok ? *url : url.error().Message(), c.want);
  }
}

// Context values are checked by their stored type and not converted, so the string "1" is an error
// rather than index 1. The index 5 would be out of range, yet the case succeeds because the
// operation's own index 0 is used instead. A default-constructed context behaves like the
// background one.
TEST(ServerURLWithContextTest, ContextValueTypes) {
  auto cfg = NewConfiguration();
  const std::string op = "TestAPIService.V4TestsPost";
  struct Case {
    Context ctx;
    std::string want;
  };
  const Context bg = Context::Background();
  const Case cases[] = {
      {Context(), "/api"},
      {bg, "/api"},
      {bg.WithValue(ContextServerIndex, 0), "/api"},
      {bg.WithValue(ContextServerIndex, std::string("1")), "Invalid type string should be int"},
      {bg.WithValue(ContextServerIndex, 1), "index 1 out of range 0"},
      {bg.WithValue(ContextOperationServerIndices, 3), "Invalid type int should be map[string]int"},
      // an operation index wins over the general one
      {bg.WithValue(ContextServerIndex, 5)
           .WithValue(ContextOperationServerIndices, std::map<std::string, int>{{op, 0}}),
       "/api"},
      {bg.WithValue(ContextServerVariables, std::string("x")),
       "ctx value of ContextServerVariables has invalid type string should be map[string]string"},
      {bg.WithValue(ContextOperationServerVariables, Vars{}),
       "ctx value of ContextOperationServerVariables has invalid type map[string]string should be "
       "map[string]map[string]string"},
  };
  for (const auto& c : cases) {
    auto url = cfg->ServerURLWithContext(c.ctx, op);
    // The error text stands in for the URL on failure, so one expected string serves both
    // outcomes.
    EXPECT_EQ(url.ok() ? *url : url.error().Message(), c.want);
  }
}

// One context carries a general host and a host for a single operation. Which one lands in the URL
// depends on the operation asked for.
TEST(ServerURLWithContextTest, OperationServersAndVariables) {
  auto cfg = NewConfiguration();
  cfg->OperationServers["TestAPIService.V4TestsPost"] = HostServers({});
  Context ctx = Context::Background()
                    .WithValue(ContextServerVariables, Vars{{"host", "general"}})
                    .WithValue(ContextOperationServerVariables,
                               std::map<std::string, Vars>{{"TestAPIService.V4TestsPost", {{"host", "specific"}}}});
  // Both maps give a host for this operation, and the more specific one wins.
  EXPECT_EQ(*cfg->ServerURLWithContext(ctx, "TestAPIService.V4TestsPost"), "https://specific/api/{version}");
  cfg->OperationServers["TestAPIService.V4TestsTestIdsGet"] = HostServers({});
  // This operation has its own servers but no entry in the per-operation variables, so the general
  // host applies.
  EXPECT_EQ(*cfg->ServerURLWithContext(ctx, "TestAPIService.V4TestsTestIdsGet"), "https://general/api/{version}");
  // other operations use the default list
  EXPECT_EQ(*cfg->ServerURLWithContext(ctx, "TestAPIService.V4TestsTestIdsDelete"), "/api");
}

// Pins what a fresh configuration holds, which the tests above rely on: a single default server
// with the URL "/api" and no servers for particular operations.
TEST(NewConfigurationTest, Defaults) {
  auto cfg = NewConfiguration();
  EXPECT_TRUE(cfg->Host.empty());
  EXPECT_TRUE(cfg->Scheme.empty());
  EXPECT_TRUE(cfg->DefaultHeader.empty());
  EXPECT_NE(cfg->UserAgent.find("4.0.0"), std::string::npos);
  EXPECT_FALSE(cfg->Debug);
  // Must hold before Servers[0] is read below.
  ASSERT_EQ(cfg->Servers.size(), 1u);
  EXPECT_EQ(cfg->Servers[0].URL, "/api");
  EXPECT_EQ(cfg->Servers[0].Description, "No description provided");
  EXPECT_TRUE(cfg->OperationServers.empty());
  // No HTTP client is set by default, so code that uses this field has to expect null.
  EXPECT_EQ(cfg->HTTPClient, nullptr);
  EXPECT_EQ(ContextKeyString(ContextAccessToken), "auth accesstoken");
}

}  // namespace
}  // namespace ml::apiclient
