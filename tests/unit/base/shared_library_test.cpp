#include "internal/dynload/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ml::dynload {
namespace {

TEST(SharedLibraryTest, MissingLibraryIsNamedInTheReason) {
  std::string why;
  EXPECT_EQ(Open("libml-no-such-library.so.7", why), nullptr);
  EXPECT_EQ(why.rfind("cannot load libml-no-such-library.so.7: ", 0), 0u) << why;
}

TEST(SharedLibraryTest, BindsFunctionsAndRefusesMissingOnes) {
  std::string why;
  void* handle = Open("libc.so.6", why);
  ASSERT_NE(handle, nullptr) << why;
  size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(Bind(handle, "strlen", length));
  EXPECT_EQ(length("four"), 4u);
  void (*missing)() = nullptr;
  EXPECT_FALSE(Bind(handle, "ml_no_such_function", missing));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(LacksFunction("libx.so.1"), "libx.so.1 lacks a function this program needs");
}

}  // namespace
}  // namespace ml::dynload
