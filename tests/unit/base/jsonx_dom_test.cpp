#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/from_dom.h"

namespace ml::jsonx {
namespace {

// Answers as the model writer leaves them (keys ordered) and a few awkward
// values; writing the DOM must give exactly what writing its generic values gives.
const char* kOrdered[] = {
    "null",
    "true",
    "-0",
    "0.1",
    "1e-7",
    "1e300",
    "18446744073709551615",
    "-9223372036854775808",
    R"("<b>&amp;</b> \u2028 \u0000 é \ud83d\ude00")",
    "[]",
    "{}",
    "[[],{},[[]],[{}]]",
    R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":{}},"g":[]})",
    R"({"A":1,"B":2,"a":3,"b":4,"é":5})",
    R"([{"id":1,"name":"x"},{"id":2.5,"name":"y","tags":["a","b"]}])",
};

TEST(JsonxDom, WritesTheSameBytesAsGenericValues) {
  for (const char* json : kOrdered) {
    DomElement root;
    ASSERT_TRUE(ParseDom(json, root).ok()) << json;
    ASSERT_TRUE(HasOrderedKeys(root)) << json;
    Value value = FromDom(root);
    std::string want_compact, want_indented, compact, indented, prefixed, want_prefixed;
    ASSERT_TRUE(Write(value, want_compact).ok());
    ASSERT_TRUE(WriteIndent(value, want_indented, "", "  ").ok());
    ASSERT_TRUE(WriteIndent(value, want_prefixed, "> ", "\t").ok());
    ASSERT_TRUE(WriteDom(root, compact).ok());
    ASSERT_TRUE(WriteIndentDom(root, indented, "", "  ").ok());
    ASSERT_TRUE(WriteIndentDom(root, prefixed, "> ", "\t").ok());
    EXPECT_EQ(compact, want_compact) << json;
    EXPECT_EQ(indented, want_indented) << json;
    EXPECT_EQ(prefixed, want_prefixed) << json;
  }
}

TEST(JsonxDom, OrderedKeys) {
  struct Case {
    const char* json;
    bool ordered;
  };
  const Case cases[] = {
      {R"({"a":1,"b":2})", true},        {R"({"b":1,"a":2})", false},
      {R"({"a":1,"a":2})", false},  // repeated: generic values keep only the last
      {R"({"a":{"y":1,"x":2}})", false}, {R"([1,{"b":1,"a":2}])", false},
      {R"({"B":1,"a":2})", true},  // byte order, not letter order
      {R"({"ab":1,"b":2})", true},       {R"({"é":1,"z":2})", false},
  };
  for (const auto& c : cases) {
    DomElement root;
    ASSERT_TRUE(ParseDom(c.json, root).ok()) << c.json;
    EXPECT_EQ(HasOrderedKeys(root), c.ordered) << c.json;
  }
}

}  // namespace
}  // namespace ml::jsonx
