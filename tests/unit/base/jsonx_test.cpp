/*
 * Checks the JSON number and string writers, the parser and the Value type by exact text. Small
 * helpers turn a value into text and report a failed status, so that the tables can compare
 * strings directly. The number tests also hold the digit-based shortcuts, WriteShortDecimal and
 * WriteShortInteger, to the text the general writers give. The parser tests mostly write the
 * parsed value out again, which shows both how a number was kept and how the keys were ordered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "internal/jsonx/number_token.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {
namespace {

// A failed write is recorded but does not stop the test, and whatever was written is returned. The
// message after << is evaluated only on failure, so error() is not called on a good status.
std::string Compact(const Value& v) {
  std::string out;
  Status status = Write(v, out);
  EXPECT_TRUE(status.ok()) << status.error().Message();
  return out;
}

// Fixes the layout for the tests that use it: no line prefix, two blanks a level.
std::string Indented(const Value& v) {
  std::string out;
  Status status = WriteIndent(v, out, "", "  ");
  EXPECT_TRUE(status.ok()) << status.error().Message();
  return out;
}

std::string Double(double d) {
  std::string out;
  Status status = WriteDouble(d, out);
  EXPECT_TRUE(status.ok()) << status.error().Message();
  return out;
}

std::string Float32(float f) {
  std::string out;
  Status status = WriteFloat32(f, out);
  EXPECT_TRUE(status.ok()) << status.error().Message();
  return out;
}

// There is no status to check: WriteString replaces bad UTF-8 instead of failing.
std::string Quoted(std::string_view text) {
  std::string out;
  WriteString(text, out);
  return out;
}

// The rows sit on both sides of the switch to exponents: 1e-6 and 1e20 are written out in full,
// 1e-7 and 1e21 are not. A positive exponent carries its plus sign, and a negative one has no
// padding zero, unlike printf's 1e-07.
TEST(JsonxNumbers, Float64Forms) {
  struct Case {
    double value;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {-42, "-42"},
      {0.1, "0.1"},
      {1.5, "1.5"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.25e-10, "1.25e-10"},
      {-3e-7, "-3e-7"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {9007199254740993.0, "9007199254740992"},  // 2^53+1 is not a double
      {123456789.125, "123456789.125"},
      {123456789012345678.0, "123456789012345680"},  // shortest digits, padded
      {0.000123, "0.000123"},
  };
  for (const auto& c : cases) EXPECT_EQ(Double(c.value), c.want) << c.value;
}

// Widening 0.1f to a double and writing that would give 0.10000000149011612, so the digits must be
// the shortest that read back as the same float. 16777217 is 2^24 + 1, which a float cannot hold,
// so the literal is already 16777216.
TEST(JsonxNumbers, Float32UsesShortest32BitDigits) {
  struct Case {
    float value;
    const char* want;
  } cases[] = {
      {0.1f, "0.1"},   {1.1f, "1.1"},    {16777217.0f, "16777216"},
      {1e-7f, "1e-7"}, {1e21f, "1e+21"}, {std::numeric_limits<float>::max(), "3.4028235e+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(Float32(c.value), c.want) << c.value;
}

// A short decimal is written from its digits: the same text WriteDouble gives
// for the double it reads as, or nothing when the digits cannot tell.
TEST(JsonxNumbers, ShortDecimalsWrittenFromTheirDigits) {
  // The limit is 15 digits, the number a double is sure to keep: 12345678.1234567 has 15 and is
  // written, 1234567890123456 has 16 and is left. Zeros ending a fraction are dropped, so -12.50
  // becomes -12.5, and the minus of a negative zero stays.
  struct Case {
    const char* token;
    const char* want;  // nullptr: left to the double
  } cases[] = {
      {"0", "0"},
      {"-0", "-0"},
      {"0.000", "0"},
      {"-0.0", "-0"},
      {"12", "12"},
      {"-12.50", "-12.5"},
      {"1200.000", "1200"},
      {"9817.625", "9817.625"},
      {"0.05", "0.05"},
      {"0.000001", "0.000001"},
      {"123456789012345", "123456789012345"},
      {"12345678.1234567", "12345678.1234567"},
      {"0.0000001", nullptr},         // below 1e-6: the exponent form
      {"1234567890123456", nullptr},  // 16 digits: the double may differ
      {"0.1234567890123456", nullptr},
      {"1e5", nullptr},
      {"1.5E-3", nullptr},
      {"01", nullptr},
      {"1.", nullptr},
      {".5", nullptr},
      {"-", nullptr},
      {"", nullptr},
      {"1 ", nullptr},
      {"+1", nullptr},
  };
  for (const auto& c : cases) {
    // The leading x shows that text is appended, and that a declined token leaves the output as it
    // was.
    std::string out = "x";
    EXPECT_EQ(WriteShortDecimal(c.token, out), c.want != nullptr) << c.token;
    EXPECT_EQ(out, c.want != nullptr ? std::string("x") + c.want : "x") << c.token;
  }
}

TEST(JsonxNumbers, ShortDecimalsAgreeWithTheDoubleTheyReadAs) {
  // Decimals around the edges of the rule: up to 16 digits, zeros in every
  // place, both signs, magnitudes from 1e-8 to 1e16.
  uint64_t state = 88172645463325252ULL;
  // A xorshift generator with a fixed nonzero seed: a run repeats the same tokens, so a failure
  // can be reproduced, and the state cannot fall to zero and stick there.
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  int written = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string token = next() % 2 ? "-" : "";
    // Up to 16 whole digits and 11 fraction digits, so the tokens pass the 15-digit limit as well
    // as staying under it.
    const int whole = int(next() % 17);
    const int fraction = int(next() % 12);
    if (whole == 0) {
      token += '0';
    } else {
      // The first digit is 1 to 9 because JSON allows no leading zero. Later digits are zero about
      // four times in ten, which makes runs of zeros inside and at the end of a token common.
      token += char('1' + next() % 9);
      for (int i = 1; i < whole; ++i) token += char(next() % 3 ? '0' + next() % 10 : '0');
    }
    if (fraction > 0) {
      token += '.';
      for (int i = 0; i < fraction; ++i) token += char(next() % 3 ? '0' + next() % 10 : '0');
    }
    std::string fast;
    // Declining is allowed, so such tokens are skipped; the promise covers only what was written.
    if (!WriteShortDecimal(token, fast)) continue;
    ++written;
    double value = 0;
    ASSERT_TRUE(ReadNumberToken(token, value)) << token;
    // The reference takes the long way: read the token as a double, then write that double.
    EXPECT_EQ(fast, Double(value)) << token;
  }
  // Without this floor, a shortcut that declined everything would pass with no comparison made.
  EXPECT_GT(written, 50000);
}

TEST(JsonxNumbers, ShortIntegersWrittenAsTheyStand) {
  // The limit counts digits without the sign, so -123456789 passes with 9. Eighteen digits always
  // fit an int64_t, whose largest value has 19. The token -0 is declined because as an integer it
  // would lose its sign.
  struct Case {
    const char* token;
    size_t digits;
    bool written;
  } cases[] = {
      {"0", 9, true},         {"7", 9, true},          {"-7", 9, true},
      {"123456789", 9, true}, {"-123456789", 9, true}, {"1234567890", 9, false},
      {"-0", 9, false},       {"01", 9, false},        {"-", 9, false},
      {"", 9, false},         {"1.0", 9, false},       {"1e3", 9, false},
      {"+1", 9, false},       {"12 ", 9, false},       {"999999999999999999", 18, true},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    EXPECT_EQ(WriteShortInteger(c.token, c.digits, out), c.written) << c.token;
    std::string want = "x";
    // Only written rows are converted, because stoll throws on tokens such as "-" and the empty
    // one.
    if (c.written) WriteInt(std::stoll(c.token), want);
    EXPECT_EQ(out, want) << c.token;
  }
}

// JSON has no spelling for NaN or the infinities, so the writers must fail instead of putting out
// text no reader takes.
TEST(JsonxNumbers, NonFiniteIsAnError) {
  for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    std::string out;
    EXPECT_FALSE(WriteDouble(d, out).ok());
    EXPECT_FALSE(WriteFloat32(static_cast<float>(d), out).ok());
  }
  std::string out;
  // The bad number sits inside an array, so the error has to come up through the container to the
  // caller.
  Status status = Write(Value::MakeArray({Value::Number(1), Value::Number(std::nan(""))}), out);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "json: unsupported value: NaN");
}

TEST(JsonxNumbers, Integers) {
  std::string out;
  // The magnitude of the lowest int64_t does not fit the type, so a writer that simply negated it
  // would overflow. The second number is 2^53 + 1, which would end in 2 if it went through a
  // double.
  WriteInt(std::numeric_limits<int64_t>::min(), out);
  out += ' ';
  WriteInt(9007199254740993, out);
  EXPECT_EQ(out, "-9223372036854775808 9007199254740993");
}

TEST(JsonxStrings, Escaping) {
  struct Case {
    std::string in;
    const char* want;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"<a href=\"x\">&</a>", R"("\u003ca href=\"x\"\u003e\u0026\u003c/a\u003e")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x7f", "\"\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
      {"line\xE2\x80\xA8para\xE2\x80\xA9", R"("line\u2028para\u2029")"},
      {"bad\xff", R"("bad\ufffd")"},
      {"\xC3", R"("\ufffd")"},                      // truncated sequence
      {"\xC0\xAF", R"("\ufffd\ufffd")"},            // overlong form
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.in), c.want) << c.in;
}

TEST(JsonxParse, NumbersAreDoublesAndKeysSorted) {
  auto parsed = Parse(R"({"b":[1,2.5,-3e2,true,null,"x"],"a":{"z":1,"y":{}},"c":18446744073709551615})");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  const Value& v = *parsed;
  ASSERT_TRUE(v.IsObject());
  ASSERT_EQ(v.AsObject().size(), 3u);
  // The text has b before a, so index 0 holding a shows that the members are sorted by key.
  EXPECT_EQ(v.AsObject()[0].first, "a");
  EXPECT_EQ(v.AsObject()[1].first, "b");
  const Value* b = v.Find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->AsArray()[2].AsNumber(), -300.0);
  // AsNumber gives the nearest double, here 2^64, yet the compact text below still ends in 615:
  // the value keeps the exact integer as well.
  EXPECT_EQ(v.Find("c")->AsNumber(), 18446744073709551615.0);
  EXPECT_EQ(v.Find("missing"), nullptr);
  // Beyond 2^53 an integer keeps its digits, so that a value sent on is never rounded.
  EXPECT_EQ(Compact(v), R"({"a":{"y":{},"z":1},"b":[1,2.5,-300,true,null,"x"],"c":18446744073709551615})");
}

// Text the service's own reader accepts reads as it reads it, though the
// parser underneath refuses some of it or reads it differently.
TEST(JsonxParse, FormsOfTheServiceReader) {
  struct Case {
    const char* in;
    const char* compact;
  };
  const Case cases[] = {
      // a lone surrogate escape stands for U+FFFD; a pair for its character
      {R"("\ud800")", "\"\xEF\xBF\xBD\""},
      {R"("\udfff")", "\"\xEF\xBF\xBD\""},
      {R"("a\ud800\u0041")",
       "\"a\xEF\xBF\xBD"
       "A\""},
      {R"("\uDBFF\uDBFF\uDFFF")", "\"\xEF\xBF\xBD\xF4\x8F\xBF\xBF\""},
      {R"("\ud83d\ude00 \udc00\ud800")", "\"\xF0\x9F\x98\x80 \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {R"("\\ud800 \"\ud800")", "\"\\\\ud800 \\\"\xEF\xBF\xBD\""},
      {R"({"\ud800":1})", "{\"\xEF\xBF\xBD\":1}"},
      {"\"\xff\\ud800\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      // integers beyond 64 bits are numbers like any other
      {"100000000000000000000", "100000000000000000000"},
      {"-300000000000000000000", "-300000000000000000000"},
      {"[18446744073709551616,-9223372036854775809]", "[18446744073709552000,-9223372036854776000]"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      // negative zero keeps its sign; inside texts nothing changes
      {"-0", "-0"},
      {"[-0,0,-0.0,-0e3]", "[-0,0,-0,-0]"},
      {R"({"a":-0,"b":"-0","c":"run-0, run-1"})", R"({"a":-0,"b":"-0","c":"run-0, run-1"})"},
      // exact integers beyond 2^53
      {"[9007199254740993,-9007199254740993,9223372036854775807,-9223372036854775808]",
       "[9007199254740993,-9007199254740993,9223372036854775807,-9223372036854775808]"},
      {"9007199254740992", "9007199254740992"},
  };
  for (const auto& c : cases) {
    Result<Value> parsed = Parse(c.in);
    ASSERT_TRUE(parsed.ok()) << c.in << ": " << parsed.error().Message();
    EXPECT_EQ(Compact(*parsed), c.compact) << c.in;
  }
  Result<Value> zero = Parse("-0");
  ASSERT_TRUE(zero.ok());
  // Needs signbit, because -0.0 compares equal to 0.0.
  EXPECT_TRUE(std::signbit(zero->AsNumber()));
  Result<Value> big = Parse("9007199254740993");
  ASSERT_TRUE(big.ok());
  // The double is rounded to an even 992 although writing the same value gives 993, so code that
  // needs the exact integer cannot rely on AsNumber.
  EXPECT_EQ(big->AsNumber(), 9007199254740992.0);
}

TEST(JsonxParse, WhatTheServiceReaderRefusesStaysRefused) {
  // The leniency above has limits: large integers may round, but 1e400 is beyond the largest
  // double. A surrogate escape still needs four hex digits, and its string a closing quote.
  const char* inputs[] = {"1e400", "[-1e309]", R"("\ud80")", R"("\x")", "-", "--0", "01", "[1.]", R"("\ud800)"};
  for (const char* in : inputs) EXPECT_FALSE(Parse(in).ok()) << in;
}

// The later value wins, and the keys are still sorted, so j comes first.
TEST(JsonxParse, RepeatedKeyKeepsLastValue) {
  auto parsed = Parse(R"({"k":1,"j":0,"k":2})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(Compact(*parsed), R"({"j":0,"k":2})");
}

TEST(JsonxParse, InvalidUtf8BecomesReplacementCharacter) {
  // The byte 0xff cannot occur in UTF-8. The parse succeeds and the text then holds U+FFFD in its
  // place.
  auto parsed = Parse("\"a\xff\"");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  EXPECT_EQ(parsed->AsString(), "a\xEF\xBF\xBD");
}

TEST(JsonxParse, MalformedInputIsAnError) {
  const char* inputs[] = {"",    "   ",     "{",    "{\"a\":", "[1,2", "{\"a\" 1}",
                          "tru", "{'a':1}", "[1,]", "\"abc",   "1 2",  "nan"};
  for (const char* in : inputs) EXPECT_FALSE(Parse(in).ok()) << in;
  auto empty = Parse("");
  // The loop above has already checked that empty input fails, so the error is read without
  // another check.
  EXPECT_EQ(empty.error().Message(), "unexpected end of JSON input");
  // Found by fuzzing: a default view has a null pointer, which reached the parser's copy.
  auto null_view = Parse(std::string_view());
  ASSERT_FALSE(null_view.ok());
  EXPECT_EQ(null_view.error().Message(), "unexpected end of JSON input");
}

TEST(JsonxParse, DeepNestingIsRefusedNotACrash) {
  // The brackets are balanced, so only the depth can be the reason for refusing. The 500 levels
  // below mark a depth that must keep working.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_FALSE(Parse(deep).ok());
  std::string fine(500, '[');
  fine += std::string(500, ']');
  EXPECT_TRUE(Parse(fine).ok());
}

TEST(JsonxWrite, IndentedLayout) {
  auto parsed = Parse(R"({"b":[1,{"x":"<"}],"a":{},"c":[],"d":{"e":null}})");
  ASSERT_TRUE(parsed.ok());
  // Empty containers close on their own line, and escaping is the same as in compact text.
  EXPECT_EQ(Indented(*parsed),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"x\": \"\\u003c\"\n"
            "    }\n"
            "  ],\n"
            "  \"c\": [],\n"
            "  \"d\": {\n"
            "    \"e\": null\n"
            "  }\n"
            "}");
  EXPECT_EQ(Indented(Value::String("s")), "\"s\"");
  std::string prefixed;
  // The prefix starts each line but the first, ahead of the indent, so a caller that wants it
  // there must write it.
  ASSERT_TRUE(WriteIndent(Value::MakeArray({Value::Bool(true)}), prefixed, ">", "\t").ok());
  EXPECT_EQ(prefixed, "[\n>\ttrue\n>]");
}

TEST(JsonxValue, MakeObjectAndSetKeepOrder) {
  // The repeated b keeps its last value, 3, and the members are sorted whatever order they are
  // given in.
  Value v = Value::MakeObject({{"b", Value::Number(1)}, {"a", Value::Number(2)}, {"b", Value::Number(3)}});
  EXPECT_EQ(Compact(v), R"({"a":2,"b":3})");
  // A new key goes to its sorted place, here between a and b, while setting a key that exists
  // replaces its value.
  v.Set("ab", Value::Null());
  v.Set("a", Value::Bool(false));
  EXPECT_EQ(Compact(v), R"({"a":false,"ab":null,"b":3})");
  // A value built in code equals the same value parsed from text, though one holds a number given
  // as a double and the other one read from digits.
  EXPECT_EQ(Value::MakeObject({{"x", Value::Number(1)}}), *Parse(R"({"x":1})"));
}

}  // namespace
}  // namespace ml::jsonx
