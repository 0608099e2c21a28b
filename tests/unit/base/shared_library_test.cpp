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

// The library is opened and bound once; later loads give the first answer.
TEST(SharedLibraryTest, LazyLibraryLoadsOnceAndKeepsItsAnswer) {
  static int binds = 0;
  static size_t (*length)(const char*) = nullptr;
  LazyLibrary libc("libc.so.6", [](void* handle) -> std::string {
    ++binds;
    return Bind(handle, "strlen", length) ? "" : "no strlen";
  });
  std::string why;
  EXPECT_TRUE(libc.Load(&why));
  EXPECT_TRUE(libc.Load(nullptr));
  EXPECT_EQ(binds, 1);
  EXPECT_EQ(length("three"), 5u);

  LazyLibrary refused("libc.so.6", [](void*) -> std::string { return "cannot initialise it"; });
  EXPECT_FALSE(refused.Load(&why));
  EXPECT_EQ(why, "cannot initialise it");

  LazyLibrary missing("libml-no-such-library.so.7", [](void*) -> std::string { return ""; });
  EXPECT_FALSE(missing.Load(&why));
  EXPECT_EQ(why.rfind("cannot load libml-no-such-library.so.7: ", 0), 0u) << why;
}

}  // namespace
}  // namespace ml::dynload
