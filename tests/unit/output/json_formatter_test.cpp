/*
 * Checks how the JSON formatter writes a result shown alone, indented and handed out in pieces,
 * and a result among several, compact and appended to the caller's string. A marshaler that always
 * fails shows how errors are wrapped and what is left in the output. The default marshaler then
 * shows the exact text of both forms and the refusal of numbers JSON cannot hold.
 */
#include "internal/output/json_formatter.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/marshaler.h"

namespace ml::output {
namespace {

class failingMarshaler : public jsonx::Marshaler {
 public:
  Status MarshalTo(std::string_view, std::string& out) override {
    // Text is written before the failure, so the caller's string can stay "kept" only if the
    // formatter takes this back.
    out += "partial";
    return Error::New("boom");
  }
  Status MarshalIndentTo(std::string_view, std::string_view, std::string_view, const jsonx::PieceWriter&) override {
    return Error::New("bang");
  }
};

TEST(JSONFormatterTest, WriterErrorsAreWrappedAndLeaveNothingBehind) {
  jsonFormatter formatter(std::make_shared<failingMarshaler>());
  Status direct = formatter.FormatDirect("null", [](std::string_view) {});
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error().Message(), "failed to marshal JSON: bang");
  EXPECT_EQ(direct.error().Unwrap().Message(), "bang");
  std::string out = "kept";
  Status compact = formatter.FormatCompact("null", out);
  ASSERT_FALSE(compact.ok());
  EXPECT_EQ(compact.error().Message(), "failed to marshal compact JSON: boom");
  EXPECT_EQ(out, "kept");
}

TEST(JSONFormatterTest, IndentedAloneCompactAmongSeveral) {
  jsonFormatter formatter(jsonx::NewDefaultJSONMarshaler());
  const std::string written = R"({"a":{},"b":[1,"\u003cx\u003e",1234567890123456789]})";
  std::string direct;
  ASSERT_TRUE(formatter.FormatDirect(written, [&](std::string_view piece) { direct += piece; }).ok());
  // The last number passes through a double: 1234567890123456789 comes out as the shortest digits
  // that read back to the same double, filled up with zeros. The empty object stays on its key's
  // line.
  EXPECT_EQ(direct, "{\n  \"a\": {},\n  \"b\": [\n    1,\n    \"\\u003cx\\u003e\",\n    1234567890123456800\n  ]\n}");
  std::string compact;
  ASSERT_TRUE(formatter.FormatCompact(written, compact).ok());
  EXPECT_EQ(compact, "{\"a\":{},\"b\":[1,\"\\u003cx\\u003e\",1234567890123456800]}");
}

// A query's result may hold numbers JSON cannot; writing them is an error.
TEST(JSONFormatterTest, NumbersJsonCannotHold) {
  jsonFormatter formatter(jsonx::NewDefaultJSONMarshaler());
  Status direct = formatter.FormatDirect("[1,NaN]", [](std::string_view) {});
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error().Message(), "failed to marshal JSON: json: unsupported value: NaN");
  std::string out = "kept";
  Status compact = formatter.FormatCompact(R"({"a":-Inf})", out);
  ASSERT_FALSE(compact.ok());
  EXPECT_EQ(compact.error().Message(), "failed to marshal compact JSON: json: unsupported value: -Inf");
  EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace ml::output
