// Every number an answer can hold takes one of several roads to the output:
// read into a 64-bit float field of a model and written again, or read
// straight into the text that model would write, or written again from the
// parsed answer; then selected by a plain field path or by jq, shown alone or
// among several fields, returned whole or written out in pieces (answer_roads.h).
// Each road must print the same text for the same number, and the text the
// output rules give for the parsed answer's generic values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apiclient/decode.h"
#include "apiclient/models.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"
#include "tests/oracle/rendering.h"
#include "tests/unit/output/answer_roads.h"

namespace ml::output {
namespace {

using roads::kJSON;
using roads::kTable;
using roads::Printed;

using FloatModel = apiclient::MarrowlakeTarnwickViewModelsQuellinPointsPerDay;
using FloatListModel = apiclient::MarrowlakeTarnwickRESTCommonResponseV20MetricModel;

struct NumberForm {
  const char* answer;  // as the service writes it
  const char* json;    // printed in JSON output
  const char* table;   // printed in Table output
};

const NumberForm kForms[] = {
    {"0", "0", "0"},
    {"-0", "-0", "-0"},
    {"-0.0", "-0", "-0"},
    {"-0e5", "-0", "-0"},
    {"0.1", "0.1", "0.1"},
    {"1500000.5", "1500000.5", "1.5000005e+06"},
    {"123456.789e3", "123456789", "123456789"},
    {"1e15", "1000000000000000", "1000000000000000"},
    // around 2^53, the last integer a double holds without gaps
    {"9007199254740991", "9007199254740991", "9007199254740991"},
    {"-9007199254740991", "-9007199254740991", "-9007199254740991"},
    {"9007199254740992", "9007199254740992", "9.007199254740992e+15"},
    {"9007199254740993", "9007199254740992", "9.007199254740992e+15"},
    // around 2^63 and 2^64, the integer limits of the parser
    {"9223372036854775807", "9223372036854776000", "9.223372036854776e+18"},
    {"9223372036854775808", "9223372036854776000", "9.223372036854776e+18"},
    {"-9223372036854775808", "-9223372036854776000", "-9.223372036854776e+18"},
    {"-9223372036854775809", "-9223372036854776000", "-9.223372036854776e+18"},
    {"18446744073709551615", "18446744073709552000", "1.8446744073709552e+19"},
    {"18446744073709551616", "18446744073709552000", "1.8446744073709552e+19"},
    {"1.8e19", "18000000000000000000", "1.8e+19"},
    // a fraction after more digits than any integer holds
    {"-184467440737095516160.0", "-184467440737095500000", "-1.844674407370955e+20"},
    // plain digits below 1e21, exponent form from there on
    {"1e20", "100000000000000000000", "1e+20"},
    {"100000000000000000000", "100000000000000000000", "1e+20"},
    {"-3e20", "-300000000000000000000", "-3e+20"},
    {"9.999999999999999e+20", "999999999999999900000", "9.999999999999999e+20"},
    {"1e21", "1e+21", "1e+21"},
    {"123456789012345678901234567890", "1.2345678901234568e+29", "1.2345678901234568e+29"},
    // small magnitudes: plain down to 1e-6
    {"1e-6", "0.000001", "1e-06"},
    {"0.000001234", "0.000001234", "1.234e-06"},
    {"1e-7", "1e-7", "1e-07"},
    {"-1.5e-10", "-1.5e-10", "-1.5e-10"},
    // the largest and smallest doubles
    {"1.7976931348623157e308", "1.7976931348623157e+308", "1.7976931348623157e+308"},
    {"-1.7976931348623157e+308", "-1.7976931348623157e+308", "-1.7976931348623157e+308"},
    {"2.2250738585072014e-308", "2.2250738585072014e-308", "2.2250738585072014e-308"},
    {"5e-324", "5e-324", "5e-324"},
    // nearer zero than any double: zero, with its sign
    {"1e-400", "0", "0"},
    {"-1e-400", "-0", "-0"},
    {"1e-99999999999999999999", "0", "0"},
    {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
     "0", "0"},
};

std::string Process(int format, std::vector<std::string> fields, std::string_view json) {
  Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(format, std::move(fields));
  if (!processor.ok()) return "error: " + processor.error().Message();
  Result<std::string> text = (*processor)->ProcessResponse(json);
  if (!text.ok()) return "error: " + text.error().Message();
  return *text;
}

// The output rules' text of the parsed answer, from its generic values.
std::string Rendered(int format, std::string_view answer) {
  std::string out;
  const bool done = format == kJSON ? oracle::JsonOfText(answer, out) : oracle::TableOfText(answer, out);
  return done ? out : "error: unreadable";
}

TEST(NumberFormsTest, EveryRoadPrintsTheSameText) {
  for (const NumberForm& form : kForms) {
    SCOPED_TRACE(form.answer);
    const std::string answer = std::string(R"({"pointsPerDay":)") + form.answer + "}";
    const std::string list_answer = std::string(R"({"items":[)") + form.answer + "," + form.answer + "]}";
    const std::string whole_json = std::string("{\n  \"pointsPerDay\": ") + form.json + "\n}";
    const std::string whole_table = std::string("pointsPerDay: ") + form.table;

    // The whole answer.
    EXPECT_EQ(Printed<FloatModel>(kJSON, {}, answer), whole_json);
    EXPECT_EQ(Printed<FloatModel>(kTable, {"."}, answer), whole_table);
    EXPECT_EQ(Process(kJSON, {"."}, answer), whole_json);
    EXPECT_EQ(Process(kTable, {}, answer), whole_table);
    EXPECT_EQ(Rendered(kJSON, answer), whole_json);
    EXPECT_EQ(Rendered(kTable, answer), whole_table);
    // Keys out of order are written again from the parsed answer.
    EXPECT_EQ(Process(kJSON, {}, std::string(R"({"z":null,"a":)") + form.answer + "}"),
              std::string("{\n  \"a\": ") + form.json + ",\n  \"z\": null\n}");
    EXPECT_EQ(Process(kTable, {}, std::string(R"({"z":null,"a":)") + form.answer + "}"),
              std::string("a: ") + form.table + "\nz: ");

    // One field, by plain path and by jq.
    for (const char* field : {"pointsPerDay", ".pointsPerDay | ."}) {
      SCOPED_TRACE(field);
      EXPECT_EQ(Printed<FloatModel>(kJSON, {field}, answer), form.json);
      EXPECT_EQ(Printed<FloatModel>(kTable, {field}, answer), form.table);
    }
    // Several fields, each printed compactly.
    EXPECT_EQ(Printed<FloatModel>(kJSON, {"pointsPerDay", ".pointsPerDay | ."}, answer),
              std::string(form.json) + "\n" + form.json);
    EXPECT_EQ(Printed<FloatModel>(kTable, {"pointsPerDay", ".pointsPerDay | ."}, answer),
              std::string(form.table) + "\n" + form.table);

    // Inside a list, whole and by the iterating path, which both roads take.
    const std::string list_json = std::string("[\n  ") + form.json + ",\n  " + form.json + "\n]";
    const std::string list_table = std::string("[0]:\n  ") + form.table + "\n[1]:\n  " + form.table;
    EXPECT_EQ(Printed<FloatListModel>(kJSON, {}, list_answer),
              std::string("{\n  \"items\": [\n    ") + form.json + ",\n    " + form.json + "\n  ]\n}");
    EXPECT_EQ(Printed<FloatListModel>(kTable, {}, list_answer),
              std::string("items:\n  [0]:\n    ") + form.table + "\n  [1]:\n    " + form.table);
    for (const char* field : {"items", "items[]", ".items | map(.)"}) {
      SCOPED_TRACE(field);
      EXPECT_EQ(Printed<FloatListModel>(kJSON, {field}, list_answer), list_json);
      EXPECT_EQ(Printed<FloatListModel>(kTable, {field}, list_answer), list_table);
    }
  }
}

// What the service's reader would refuse stays refused: a number beyond the
// doubles, and an integer beyond 64 bits for a 64-bit integer field.
TEST(NumberFormsTest, NumbersTheReaderRefuses) {
  EXPECT_NE(Printed<FloatModel>(kJSON, {}, R"({"pointsPerDay":1e400})").find("error: invalid JSON"), std::string::npos);
  // Vertical tab and form feed are not white space in JSON: after a number
  // they make the token no number, on every road.
  for (const char* blank : {"\v", "\f"}) {
    const std::string printed = Printed<FloatModel>(kJSON, {}, std::string(R"({"pointsPerDay":1)") + blank + "}");
    EXPECT_EQ(printed.rfind("error: ", 0), 0u) << printed;
  }
  Result<apiclient::MarrowlakeTarnwickRESTCommonResponseV20NodeAPIModel> node =
      apiclient::Decode<apiclient::MarrowlakeTarnwickRESTCommonResponseV20NodeAPIModel>(
          R"({"id":9223372036854775808})");
  EXPECT_FALSE(node.ok());
  node = apiclient::Decode<apiclient::MarrowlakeTarnwickRESTCommonResponseV20NodeAPIModel>(R"({"id":-0})");
  ASSERT_TRUE(node.ok()) << node.error().Message();
  EXPECT_EQ(node->Id, 0);
}

using TextModel = apiclient::MarrowlakeTarnwickRESTCommonResponseV20NodeAPIModel;

struct TextForm {
  const char* answer;  // the text as the service writes it, between the quotes
  const char* json;    // printed in JSON output, between the quotes
  bool vouched;        // read by the rewriter rather than left to the model's reader
};

// Texts take the same roads; those the rewriter cannot decode the way the
// model's reader does are left to it.
TEST(NumberFormsTest, EveryRoadPrintsTheSameTexts) {
  const TextForm forms[] = {
      {"plain", "plain", true},
      {R"(a\"b\\c\/d)", R"(a\"b\\c/d)", true},
      {R"(\u0041\u00e9\u4e2d\ud83d\ude00)", "A\u00e9\u4e2d\U0001F600", true},
      {R"(\u0000\u001f\t\n\b\f\r)", R"(\u0000\u001f\t\n\b\f\r)", true},
      {R"(\u003c\u003e\u0026\u2028\u2029)", R"(\u003c\u003e\u0026\u2028\u2029)", true},
      {"\u00e9 raw \U0001F600", "\u00e9 raw \U0001F600", true},
      // lone surrogates stand for U+FFFD, as the service's reader takes them
      {R"(a\ud800 b\udfff c\ud800\u0041 \\ud800)", "a\uFFFD b\uFFFD c\uFFFDA \\\\ud800", false},
      // bytes that are no UTF-8
      {"a\xff\xfe"
       "b",
       "a\uFFFD\uFFFDb", false},
  };
  for (const TextForm& form : forms) {
    SCOPED_TRACE(form.answer);
    const std::string answer = std::string(R"({"id":1,"name":")") + form.answer + "\"}";
    const std::string whole = Printed<TextModel>(kJSON, {}, answer, form.vouched);
    EXPECT_EQ(whole, std::string("{\n  \"id\": 1,\n  \"name\": \"") + form.json + "\"\n}");
    for (std::vector<std::string> fields : {std::vector<std::string>{}, {"name"}, {"name", ".name | ."}}) {
      EXPECT_EQ(Printed<TextModel>(kTable, fields, answer, form.vouched).rfind("roads differ", 0), std::string::npos);
    }
    EXPECT_EQ(Printed<TextModel>(kJSON, {"name"}, answer, form.vouched), std::string("\"") + form.json + "\"");
  }
}

}  // namespace
}  // namespace ml::output
