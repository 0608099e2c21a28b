/*
 * Drives the output processor from an answer's text, through the selection of fields, to the
 * printed Table or JSON text. One list of field cases is run over one envelope by each way in:
 * text that is only read, text that is handed over, and text vouched for as written. With a result
 * stream, the streamed and the returned text together must equal the same expected text. Further
 * cases fix the forms of values, the wrapping of errors, deep nesting, and the helpers that start
 * from a model or its written form.
 */
#include "internal/output/output_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/output/result_stream.h"

namespace ml::output {
namespace {

constexpr int kJSON = enums::FormatterType::kJSON;
constexpr int kTable = enums::FormatterType::kTable;

// An envelope as the model writer produces it: compact, keys sorted.
const char* kEnvelope = R"({"completed":true,"data":{"deleted":"1","hasMore":false,)"
                        R"("tests":[{"id":7,"name":"Alpha"},{"id":8,"name":"Beta"}]},"errors":[],"traceId":"tr-9"})";

// Texts lose their quotes in the Table, so deleted, the text "1", looks like a number. A list
// entry has its index on a line of its own with the value indented below, and no line break ends
// the text.
const char* kEnvelopeTable =
    "completed: true\n"
    "data:\n"
    "  deleted: 1\n"
    "  hasMore: false\n"
    "  tests:\n"
    "    [0]:\n"
    "      id: 7\n"
    "      name: Alpha\n"
    "    [1]:\n"
    "      id: 8\n"
    "      name: Beta\n"
    "errors:\n"
    "traceId: tr-9";

const char* kEnvelopeJSON = R"({
  "completed": true,
  "data": {
    "deleted": "1",
    "hasMore": false,
    "tests": [
      {
        "id": 7,
        "name": "Alpha"
      },
      {
        "id": 8,
        "name": "Beta"
      }
    ]
  },
  "errors": [],
  "traceId": "tr-9"
})";

// The same object as in the envelope, but selected alone, so its indentation starts again at the
// left margin.
const char* kDataJSON = R"({
  "deleted": "1",
  "hasMore": false,
  "tests": [
    {
      "id": 7,
      "name": "Alpha"
    },
    {
      "id": 8,
      "name": "Beta"
    }
  ]
})";

// The processor's text, or "error: " and the error's message.
std::string Process(int format, std::vector<std::string> fields, std::string_view json) {
  // Each call makes a new processor, so no case can depend on an earlier one.
  Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(format, std::move(fields));
  if (!processor.ok()) return "error: " + processor.error().Message();
  Result<std::string> text = (*processor)->ProcessResponse(json);
  if (!text.ok()) return "error: " + text.error().Message();
  return *text;
}

// One set of fields with the exact text expected in each format, both taken from kEnvelope.
struct FieldCase {
  const char* name;
  std::vector<std::string> fields;
  std::string table;
  std::string json;
};

// Built on the first call and shared by the tests that walk it. A field that fails is left out
// while another gives a result; if none does, the whole answer is shown. A missing key is a null
// result, not a failure. The number of results, not of fields, picks the JSON form: "data[" with
// "data.tests[1]" leaves one result, printed indented, while two results are printed compactly,
// one to a line.
const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      {"no fields", {}, kEnvelopeTable, kEnvelopeJSON},
      {"the single dot", {"."}, kEnvelopeTable, kEnvelopeJSON},
      {"one field",
       {"data"},
       "deleted: 1\nhasMore: false\ntests:\n  [0]:\n    id: 7\n    name: Alpha\n  [1]:\n    id: 8\n    name: Beta",
       kDataJSON},
      {"one field with its dot", {".data.deleted"}, "1", R"("1")"},
      {"missing key is null", {"nosuchfield"}, "", "null"},
      {"empty object", {"data.tests[0] | del(.id, .name)"}, "", "{}"},
      {"empty list", {"errors"}, "", "[]"},
      {"invalid query shows everything", {"data["}, kEnvelopeTable, kEnvelopeJSON},
      {"runtime error shows everything", {"data.tests.name"}, kEnvelopeTable, kEnvelopeJSON},
      {"no result shows everything", {"errors[]"}, kEnvelopeTable, kEnvelopeJSON},
      {"several results of one query", {"data.tests[].id"}, "[0]:\n  7\n[1]:\n  8", "[\n  7,\n  8\n]"},
      {"two fields, one unparsable",
       {"data[", "data.tests[1]"},
       "id: 8\nname: Beta",
       "{\n  \"id\": 8,\n  \"name\": \"Beta\"\n}"},
      {"two fields, both fail", {"data[", "nope[]"}, kEnvelopeTable, kEnvelopeJSON},
      {"two fields", {"data.tests[0]", "completed"}, "id: 7\nname: Alpha\ntrue", "{\"id\":7,\"name\":\"Alpha\"}\ntrue"},
      {"three fields, one failing in the middle",
       {"traceId", "data.tests.name", "data.deleted"},
       "tr-9\n1",
       "\"tr-9\"\n\"1\""},
      {"two fields, one null", {"nosuchfield", "traceId"}, "\ntr-9", "null\n\"tr-9\""},
      {"two fields, one with several results",
       {"data.tests[].name", "completed"},
       "[0]:\n  Alpha\n[1]:\n  Beta\ntrue",
       "[\"Alpha\",\"Beta\"]\ntrue"},
  };
  return cases;
}

TEST(OutputProcessorTest, OutputFields) {
  for (const auto& c : FieldCases()) {
    EXPECT_EQ(Process(kTable, c.fields, kEnvelope), c.table) << c.name << " (Table)";
    EXPECT_EQ(Process(kJSON, c.fields, kEnvelope), c.json) << c.name << " (JSON)";
  }
}

class collectingStream : public ResultStream {
 public:
  // Appends a copy, so the collected text does not depend on the memory behind the view once the
  // call is over.
  void Write(std::string_view piece) override {
    text += piece;
    ++pieces;
  }
  std::string text;
  int pieces = 0;
};

// The written text taken over by the processor, with or without a result
// stream: what it streams and what it returns together give the same text as
// reading it without taking it over. Only whole answers are streamed.
TEST(OutputProcessorTest, TakenOverTextPrintsTheSame) {
  for (const auto& c : FieldCases()) {
    for (int format : {kTable, kJSON}) {
      const std::string& want = format == kTable ? c.table : c.json;
      Result<std::shared_ptr<OutputProcessor>> plain = NewOutputProcessor(format, c.fields);
      ASSERT_TRUE(plain.ok());
      // No stream is given here, so the whole text has to come back as the return value.
      Result<std::string> taken = (*plain)->ProcessOwnedResponse(kEnvelope);
      ASSERT_TRUE(taken.ok()) << c.name;
      EXPECT_EQ(*taken, want) << c.name;

      // The test keeps its own pointer to the stream to read what the processor wrote into it.
      auto stream = std::make_shared<collectingStream>();
      Result<std::shared_ptr<OutputProcessor>> streaming = NewOutputProcessor(format, c.fields, stream);
      ASSERT_TRUE(streaming.ok());
      Result<std::string> returned = (*streaming)->ProcessOwnedResponse(kEnvelope);
      ASSERT_TRUE(returned.ok()) << c.name;
      // No fields and the single dot both ask for the whole answer, which goes to the stream and
      // leaves the returned text empty. A case like "data[" shows the whole answer too, but only
      // because its query failed, and that text is returned, not streamed.
      const bool whole = c.fields.empty() || c.fields == std::vector<std::string>{"."};
      EXPECT_EQ(stream->text, whole ? want : "") << c.name;
      EXPECT_EQ(*returned, whole ? "" : want) << c.name;

      // Taken as the writers' text, without a check of its own.
      stream->text.clear();
      // The same processor and stream are used a second time. The stream only appends, so without
      // the clearing above a whole answer would be counted twice. kEnvelope may take this road
      // because it is already compact with sorted keys.
      Result<std::string> vouched = (*streaming)->ProcessWrittenResponse(kEnvelope);
      ASSERT_TRUE(vouched.ok()) << c.name;
      EXPECT_EQ(stream->text + *vouched, want) << c.name;
    }
  }
}

// Text that is not written text (keys out of order) is written again from
// its parsed form first, and printed the same way.
TEST(OutputProcessorTest, TakenOverTextThatIsNotWrittenText) {
  const char* answer = R"({"z":null,"a":{"y":[],"b":1.5}})";
  for (int format : {kTable, kJSON}) {
    auto stream = std::make_shared<collectingStream>();
    Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(format, {}, stream);
    ASSERT_TRUE(processor.ok());
    Result<std::string> text = (*processor)->ProcessOwnedResponse(answer);
    ASSERT_TRUE(text.ok());
    // The reference is the same answer read without being taken over and without a stream.
    EXPECT_EQ(stream->text + *text, Process(format, {}, answer));
  }
}

struct ValueCase {
  const char* json_value;  // the value of "v" in the answer
  std::string table;
  std::string json;
};

// The formats part ways on numbers. The Table prints whole numbers up to 9007199254740991 (2^53 -
// 1) in plain digits, but 1500000.5 as 1.5000005e+06, and its exponents have at least two digits.
// JSON keeps plain digits for both and writes 1e-7 with one. 9007199254740991.5 lies halfway
// between two doubles and rounds to the even one, 9007199254740992, which is past the Table's
// limit and so printed as 9.007199254740992e+15.
TEST(OutputProcessorTest, ValuesInBothFormats) {
  const ValueCase cases[] = {
      {"42", "42", "42"},
      {"1735689600", "1735689600", "1735689600"},
      {"9007199254740991", "9007199254740991", "9007199254740991"},
      {"-9007199254740991", "-9007199254740991", "-9007199254740991"},
      {"9007199254740993", "9.007199254740992e+15", "9007199254740992"},  // rounded by the double
      {"9007199254740991.5", "9.007199254740992e+15", "9007199254740992"},
      {"0.5", "0.5", "0.5"},
      {"0.25", "0.25", "0.25"},
      {"0.00001", "1e-05", "0.00001"},
      {"1e-7", "1e-07", "1e-7"},
      {"1500000.5", "1.5000005e+06", "1500000.5"},
      {"1e21", "1e+21", "1e+21"},
      {"true", "true", "true"},
      {R"("<b>Bold</b> & co")", "<b>Bold</b> & co", R"("\u003cb\u003eBold\u003c/b\u003e \u0026 co")"},
      {R"("a\u2028b\u2029c")", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
      {"{}", "", "{}"},
      {"[]", "", "[]"},
      {"null", "", "null"},
      {R"([[{"a":1}],[],{"b":[{"c":null}]}])", "[0]:\n  [0]:\n    a: 1\n[1]:\n[2]:\n  b:\n    [0]:\n      c: ",
       "[\n  [\n    {\n      \"a\": 1\n    }\n  ],\n  [],\n  {\n    \"b\": [\n      {\n        \"c\": null\n"
       "      }\n    ]\n  }\n]"},
  };
  for (const auto& c : cases) {
    // The value sits under a key and is selected by the path "v", so it is printed alone, without
    // the object around it.
    std::string answer = std::string(R"({"v":)") + c.json_value + "}";
    EXPECT_EQ(Process(kTable, {"v"}, answer), c.table) << c.json_value << " (Table)";
    EXPECT_EQ(Process(kJSON, {"v"}, answer), c.json) << c.json_value << " (JSON)";
  }
}

TEST(OutputProcessorTest, WholeAnswerKeysAreSortedAndEntriesWithNull) {
  const char* answer = R"({"z":null,"a":{"y":[],"b":1.5}})";
  // An empty list ends right after its key's colon, while a null leaves a space behind it; the
  // trailing space after "z:" is part of the expected text.
  EXPECT_EQ(Process(kTable, {"."}, answer), "a:\n  b: 1.5\n  y:\nz: ");
  EXPECT_EQ(Process(kJSON, {"."}, answer), "{\n  \"a\": {\n    \"b\": 1.5,\n    \"y\": []\n  },\n  \"z\": null\n}");
}

TEST(OutputProcessorTest, UnsupportedFormat) {
  // The format is refused when the processor is made, before there is any answer to read.
  for (int format : {enums::FormatterType::kUnknown, 3, -1}) {
    Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(format, {"."});
    ASSERT_FALSE(processor.ok()) << format;
    EXPECT_EQ(processor.error().Message(), "failed to create formatter: unsupported format");
    EXPECT_EQ(processor.error().Unwrap().Message(), "unsupported format");
  }
}

TEST(OutputProcessorTest, AnswerThatIsNotJSON) {
  // An empty text is an error as well, not a null answer. Only the start of the message is
  // compared, which leaves the parser's own words open.
  for (const char* answer : {"", "{\"a\":", "not json"}) {
    std::string text = Process(kTable, {"."}, answer);
    EXPECT_TRUE(text.starts_with("error: failed to normalize response: failed to unmarshal JSON back to interface{}: "))
        << answer << ": " << text;
  }
  // A field path that ends before the fault still leaves the verdict to the
  // whole text, also when the processor takes the text over.
  for (std::vector<std::string> fields : {std::vector<std::string>{"nothing"}, {"a[0]"}, {"a[0]", "b"}}) {
    for (int format : {kJSON, kTable}) {
      Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(format, fields);
      ASSERT_TRUE(processor.ok());
      // The fault is the \/ after false. The path a[0] could be answered with 1 without ever
      // reaching it, yet the call must fail.
      Result<std::string> taken = (*processor)->ProcessOwnedResponse(R"({"a":[1],"b":false\/})");
      ASSERT_FALSE(taken.ok()) << fields.front() << ": " << *taken;
      EXPECT_TRUE(taken.error().Message().starts_with("failed to normalize response: ")) << taken.error().Message();
    }
  }
  Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(kJSON, {});
  ASSERT_TRUE(processor.ok());
  Result<std::string> text = (*processor)->ProcessResponse("{");
  ASSERT_FALSE(text.ok());
  // Each Unwrap takes off one step: first the normalizing, then the unmarshaling, and below that
  // the parser's own error must still be there.
  Error step = text.error().Unwrap();
  EXPECT_TRUE(step.Message().starts_with("failed to unmarshal JSON back to interface{}: "));
  EXPECT_FALSE(step.Unwrap().IsNull());
}

// jq can make numbers the JSON writer refuses (NaN): shown alone that is an
// error; among several results that one result is left out.
TEST(OutputProcessorTest, JSONWriterFailures) {
  std::string alone = Process(kJSON, {"data | nan"}, kEnvelope);
  EXPECT_TRUE(alone.starts_with("error: failed to marshal JSON: ")) << alone;
  EXPECT_EQ(Process(kJSON, {"traceId", ". | nan", "completed"}, kEnvelope), "\"tr-9\"\ntrue");
  // A result left out at the start must not leave an empty line before the next one.
  EXPECT_EQ(Process(kJSON, {". | nan", "completed", "traceId"}, kEnvelope), "true\n\"tr-9\"");
  // Both queries succeed, so the whole answer is not shown in their place as it is for failed
  // queries; the results are lost only when written, and nothing remains to print.
  EXPECT_EQ(Process(kJSON, {". | nan", ". | nan"}, kEnvelope), "");
  // The Table never fails.
  EXPECT_EQ(Process(kTable, {"data | nan"}, kEnvelope), "NaN");
}

// Deeply nested results are still shown, as far as the reader's own limit.
TEST(OutputProcessorTest, DeeplyNestedResult) {
  // The answer has 1000 levels and the query wraps it in 20 more, 1020 in all. Indented by two
  // spaces a level, that is about two million characters, so a failing check prints only 100 of
  // them.
  std::string answer = std::string(1000, '[') + std::string(1000, ']');
  std::string query = ". as $r | reduce range(20) as $i ($r; [.])";
  std::string json = Process(kJSON, {query}, answer);
  EXPECT_TRUE(json.starts_with("[\n  [\n    [\n")) << json.substr(0, 100);
  EXPECT_TRUE(json.ends_with("\n  ]\n]")) << json.substr(json.size() - 100);
  // Lists that hold something open onto a new line, so "[]" can only be the innermost one: the
  // text reaches the bottom.
  EXPECT_NE(json.find("[]"), std::string::npos);
  std::string table = Process(kTable, {query}, answer);
  EXPECT_TRUE(table.starts_with("[0]:\n  [0]:\n    [0]:\n")) << table.substr(0, 100);
}

// A small model whose writing can be made to fail. Its writers are free functions in the same
// namespace, where argument-dependent lookup can find them from a template.
struct fakeModel {
  bool fail = false;
};
Result<std::string> MarshalJSON(const fakeModel& model) {
  if (model.fail) return Error::New("cannot write");
  return std::string(R"({"data":{"id":3}})");
}
// Goes through MarshalJSON, so both writers give the same text and the same error; on an error
// nothing is appended to out.
Status WriteJson(const fakeModel& model, std::string& out) {
  ML_ASSIGN_OR_RETURN(std::string text, MarshalJSON(model));
  out += text;
  return Status::Ok();
}

TEST(ProcessModelTest, WritesTheModelThenProcessesIt) {
  Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(kTable, {"data.id"});
  ASSERT_TRUE(processor.ok());
  Result<std::string> text = ProcessModel(**processor, fakeModel{});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "3");

  Result<std::string> failed = ProcessModel(**processor, fakeModel{true});
  ASSERT_FALSE(failed.ok());
  // The cause gains one prefix from writing the model and another from normalizing, and the checks
  // below take them off again.
  EXPECT_EQ(failed.error().Message(), "failed to normalize response: failed to marshal response to JSON: cannot write");
  EXPECT_EQ(failed.error().Unwrap().Message(), "failed to marshal response to JSON: cannot write");
  EXPECT_EQ(failed.error().Unwrap().Unwrap().Message(), "cannot write");
}

TEST(ProcessAnswerTest, TheWrittenFormIsProcessedInsteadOfTheModel) {
  Result<std::shared_ptr<OutputProcessor>> processor = NewOutputProcessor(kTable, {"data.id"});
  ASSERT_TRUE(processor.ok());
  // The model would fail to write; the written form is used instead.
  Result<std::string> text =
      ProcessAnswer(**processor, std::optional<fakeModel>(fakeModel{true}), WrittenAnswer{R"({"data":{"id":5}})"}, 0);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "5");
  // With an empty written form the model is used again. The ids differ, 5 in the written form and
  // 3 in the model, so the printed number tells which one was read.
  text = ProcessAnswer(**processor, std::optional<fakeModel>(fakeModel{}), WrittenAnswer{}, 0);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "3");
  // Selecting data.id from null gives null again, not an error.
  text = ProcessAnswer(**processor, std::optional<fakeModel>(), WrittenAnswer{}, 0);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "") << "no answer at all is null, which the Table shows as nothing";
}

}  // namespace
}  // namespace ml::output
