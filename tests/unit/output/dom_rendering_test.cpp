// An answer with ordered keys is rendered from its DOM; everything else goes
// through generic values. Both roads must print the same text.
#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/marshaler.h"
#include "internal/output/jq_query.h"
#include "internal/output/json_formatter.h"
#include "internal/output/table_formatter.h"

namespace ml::output {
namespace {

const char* kAnswers[] = {
    R"({"completed":true,"data":{"tests":[{"id":7,"labels":[{"name":"env"}],"name":"<a&b>"},{"id":8.5}]},"traceId":null})",
    R"({"a":[[],{},[[1]],[{"b":null}]],"n":[0,-0,1e-7,1500000.5,9007199254740993,1735689600]})",
    R"({"s":"tab\there \u2028 \u00e9 \ud83d\ude00","t":true,"u":false})",
    R"([1,"two",null,{"x":[]}])",
    "{}",
    "[]",
    "null",
    "\"text\"",
    "0.25",
};

TEST(DomRenderingTest, FormattersMatchGenericValues) {
  const std::shared_ptr<Formatter> formatters[] = {std::make_shared<jsonFormatter>(jsonx::NewDefaultJSONMarshaler()),
                                                   std::make_shared<tableFormatter>()};
  for (const auto& formatter : formatters) {
    for (const char* answer : kAnswers) {
      jsonx::DomElement root;
      ASSERT_TRUE(jsonx::ParseDom(answer, root).ok()) << answer;
      std::string want = "prefix|";
      ASSERT_TRUE(formatter->AppendDirect(jsonx::FromDom(root), want).ok()) << answer;
      std::string got = "prefix|";
      ASSERT_TRUE(formatter->AppendDirectDom(root, got).ok()) << answer;
      EXPECT_EQ(got, want) << answer;
    }
  }
}

// Fields are selected from the jq form of the DOM; the results must be those
// of the generic values, in the same order, failures included.
TEST(DomRenderingTest, QueriesMatchGenericValues) {
  // Each query compiles jq's builtins anew, so the list is kept short.
  const char* queries[] = {"data.tests[].id", "keys_unsorted", ".[]", "n[1]", "data[", "a.b"};
  for (const char* answer : {kAnswers[0], kAnswers[1], kAnswers[3]}) {
    jsonx::DomElement root;
    ASSERT_TRUE(jsonx::ParseDom(answer, root).ok()) << answer;
    JqInput from_values(jsonx::FromDom(root));
    JqInput from_dom(root);
    jv a = from_values.Copy(), b = from_dom.Copy();
    EXPECT_TRUE(Jq().jv_equal(a, b)) << answer;  // takes both references
    for (const char* query : queries) {
      Result<jsonx::Value> want = ApplyQuery(from_values, query);
      Result<jsonx::Value> got = ApplyQuery(from_dom, query);
      ASSERT_EQ(got.ok(), want.ok()) << answer << " | " << query;
      if (got.ok()) {
        EXPECT_EQ(*got, *want) << answer << " | " << query;
      } else {
        EXPECT_EQ(got.error().Message(), want.error().Message()) << answer << " | " << query;
      }
    }
  }
}

}  // namespace
}  // namespace ml::output
