/*
 * Tests how a formatter turns values into JSON through a marshaler it is given: first with one
 * that fails, for the error path, then with the default one, for the exact text.
 */
#include "internal/output/json_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/marshaler.h"

namespace ml::output {
namespace {

class failingMarshaler : public jsonx::Marshaler {
 public:
  Status MarshalTo(const jsonx::Value&, std::string& out) override {
    // Leaves text behind before failing, so the caller has something to roll back.
    out += "partial";
    return Error::New("boom");
  }
  Status MarshalIndentTo(const jsonx::Value&, std::string_view, std::string_view, std::string& out) override {
    // A different word from the one in MarshalTo, so a message shows which of the two was called.
    out += "partial";
    return Error::New("bang");
  }
};

TEST(JSONFormatterTest, WriterErrorsAreWrappedAndLeaveNothingBehind) {
  jsonFormatter formatter(std::make_shared<failingMarshaler>());
  std::string out = "kept";
  Status direct = formatter.AppendDirect(jsonx::Value::Null(), out);
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error().Message(), "failed to marshal JSON: bang");
  EXPECT_EQ(direct.error().Unwrap().Message(), "bang");
  Status compact = formatter.AppendCompact(jsonx::Value::Null(), out);
  ASSERT_FALSE(compact.ok());
  EXPECT_EQ(compact.error().Message(), "failed to marshal compact JSON: boom");
  // A parsed answer goes through the same writer.
  jsonx::DomElement root;
  ASSERT_TRUE(jsonx::ParseDom("[1]", root).ok());
  Status dom = formatter.AppendDirectDom(root, out);
  ASSERT_FALSE(dom.ok());
  EXPECT_EQ(dom.error().Message(), "failed to marshal JSON: bang");
  // Three calls have failed by now, and the text present before them is all that remains.
  EXPECT_EQ(out, "kept");
}

TEST(JSONFormatterTest, IndentedAloneCompactAmongSeveral) {
  jsonFormatter formatter(jsonx::NewDefaultJSONMarshaler());
  jsonx::Value value =
      jsonx::Value::MakeObject({{"b", jsonx::Value::MakeArray({jsonx::Value::Number(1), jsonx::Value::String("<x>")})},
                                {"a", jsonx::Value::MakeObject({})}});
  Result<std::string> direct = formatter.FormatDirect(value);
  ASSERT_TRUE(direct.ok());
  // Members come out by name, a before b; an empty object stays on one line, and angle brackets
  // are written as escapes.
  EXPECT_EQ(*direct, "{\n  \"a\": {},\n  \"b\": [\n    1,\n    \"\\u003cx\\u003e\"\n  ]\n}");
  Result<std::string> compact = formatter.FormatCompact(value);
  ASSERT_TRUE(compact.ok());
  EXPECT_EQ(*compact, "{\"a\":{},\"b\":[1,\"\\u003cx\\u003e\"]}");
}

}  // namespace
}  // namespace ml::output
