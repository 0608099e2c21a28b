#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "internal/fmtx/read_double.h"

namespace ml::fmtx {
namespace {

struct Case {
  std::string_view text;
  std::errc ec;
  size_t length;  // characters read; 0 when refused
  double value;   // when read
};

const double kInf = std::numeric_limits<double>::infinity();

// What std::from_chars gives in its general form; the strtod reading must
// give the same where the standard library has no such overload.
const std::vector<Case> kCases = {
    {"0", {}, 1, 0.0},
    {"-0", {}, 2, -0.0},
    {"1.5e3", {}, 5, 1500.0},
    {"0.1", {}, 3, 0.1},
    {"1E-2", {}, 4, 0.01},
    {"9007199254740993", {}, 16, 9007199254740992.0},  // ties to even
    {"1.7976931348623157e308", {}, 22, 1.7976931348623157e308},
    {"4.9e-324", {}, 8, 4.9e-324},  // the smallest subnormal
    {"12345678901234567890123456789", {}, 29, 1.2345678901234568e28},
    {"1e", {}, 1, 1.0},  // an exponent without digits is not read
    {"1e+", {}, 1, 1.0},
    {".5", {}, 2, 0.5},
    {"5.", {}, 2, 5.0},
    {"1.5x", {}, 3, 1.5},
    {"0x10", {}, 1, 0.0},  // no hexadecimal in the general form
    {"inf", {}, 3, kInf},
    {"-INFINITY", {}, 9, -kInf},
    {"infin", {}, 3, kInf},
    {"1e400", std::errc::result_out_of_range, 5, 0},
    {"-1e400", std::errc::result_out_of_range, 6, 0},
    {"1e-400", std::errc::result_out_of_range, 6, 0},
    {"", std::errc::invalid_argument, 0, 0},
    {".", std::errc::invalid_argument, 0, 0},
    {"-", std::errc::invalid_argument, 0, 0},
    {"+1", std::errc::invalid_argument, 0, 0},
    {" 1", std::errc::invalid_argument, 0, 0},
    {"abc", std::errc::invalid_argument, 0, 0},
};

void ExpectRead(std::from_chars_result (*read)(const char*, const char*, double&), const char* name) {
  for (const auto& c : kCases) {
    double value = 42.0;
    const auto result = read(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(result.ec, c.ec) << name << ": \"" << c.text << "\"";
    if (c.ec == std::errc::invalid_argument) {
      EXPECT_EQ(result.ptr, c.text.data()) << name << ": \"" << c.text << "\"";
      continue;
    }
    EXPECT_EQ(static_cast<size_t>(result.ptr - c.text.data()), c.length) << name << ": \"" << c.text << "\"";
    const double want = c.ec == std::errc{} ? c.value : 42.0;  // out of range leaves the value alone
    EXPECT_EQ(std::memcmp(&value, &want, sizeof value), 0) << name << ": \"" << c.text << "\" gave " << value;
  }
}

TEST(FmtxReadDouble, ReadsAsFromCharsDoes) {
  ExpectRead(&ReadDouble, "ReadDouble");
  ExpectRead(&read_double_detail::ReadDoubleStrtod, "strtod");
}

TEST(FmtxReadDouble, NotANumber) {
  for (std::string_view text : {"nan", "-NaN", "nan(123)", "nan(x_1)"}) {
    double value = 0;
    const auto result = read_double_detail::ReadDoubleStrtod(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
  }
  const std::string_view open = "nan(1";  // an unclosed bracket is not read
  double value = 0;
  EXPECT_EQ(read_double_detail::ReadDoubleStrtod(open.data(), open.data() + open.size(), value).ptr, open.data() + 3);
}

}  // namespace
}  // namespace ml::fmtx
