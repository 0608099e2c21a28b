/*
 * Checks how byte sizes are read and written as text, and how a file is read under a size ceiling.
 * The size tests are plain tables, joined by a round trip from FormatByteSize back through
 * ParseByteSize. The file tests use a fixture that makes a temporary directory for each test and
 * removes what was registered through Path. They check the typed error as well as the message,
 * since both the reason and the file kind are part of the result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "internal/fsx/byte_size.h"
#include "internal/fsx/regular_file.h"

namespace ml::fsx {
namespace {

TEST(ByteSize, ParsesNumbersWithUnits) {
  struct Case {
    std::string text;
    uint64_t want;
  };
  // KiB, MiB and the like are powers of 1024 while MB is decimal, so 5MB is 5000000. The shifts
  // start from uint64_t because 2 << 40 does not fit an int.
  const std::vector<Case> cases = {
      {"0", 0},
      {"1024", 1024},
      {"1B", 1},
      {"512KiB", 512 << 10},
      {"64MiB", uint64_t{64} << 20},
      {"1GiB", uint64_t{1} << 30},
      {"1gib", uint64_t{1} << 30},
      {"2 TiB", uint64_t{2} << 40},
      {"5MB", 5000000},
      {"18446744073709551615", UINT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<uint64_t> got = ParseByteSize(c.text);
    // Stops here on failure, before *got is taken from a result that holds no value.
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(ByteSize, RefusesWhatIsNotASize) {
  // The last two inputs overflow in different places. 18446744073709551616 is 2^64 and is too
  // large as digits, while 17179869184 is 2^34 and fits until GiB multiplies it by 2^30.
  for (const std::string text :
       {"", "MiB", "-1", "1.5MiB", "1 MiB ", "12XB", "18446744073709551616", "17179869184GiB"}) {
    SCOPED_TRACE(text);
    Result<uint64_t> got = ParseByteSize(text);
    ASSERT_FALSE(got.ok());
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(got.error().Message().rfind("invalid size \"" + text + "\"", 0), 0u) << got.error().Message();
  }
}

// A unit is used only if it divides the size evenly: 2048 is 2KiB, but 1536 is one and a half KiB
// and stays in bytes.
TEST(ByteSize, FormatsWithTheLargestUnitThatDivides) {
  EXPECT_EQ(FormatByteSize(uint64_t{1} << 30), "1GiB");
  EXPECT_EQ(FormatByteSize(uint64_t{3} << 20), "3MiB");
  EXPECT_EQ(FormatByteSize(1536), "1536 bytes");
  EXPECT_EQ(FormatByteSize(2048), "2KiB");
  EXPECT_EQ(FormatByteSize(1), "1 byte");
  // What it writes reads back: an option's value is shown so and read again.
  for (uint64_t bytes :
       {uint64_t{1}, uint64_t{1000}, uint64_t{1536}, uint64_t{5000000}, uint64_t{1} << 30, (uint64_t{1} << 30) + 1}) {
    // The parser must therefore accept the words the formatter writes, as in "1536 bytes" and "1
    // byte".
    Result<uint64_t> back = ParseByteSize(FormatByteSize(bytes));
    ASSERT_TRUE(back.ok()) << FormatByteSize(bytes);
    EXPECT_EQ(*back, bytes);
  }
}

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/ml_fsx_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The entries go first because rmdir removes only an empty directory. std::remove also takes
    // empty directories, and removes a symlink itself, not its target.
    for (const auto& path : made_) std::remove(path.c_str());
    rmdir(dir_.c_str());
  }
  // Creates nothing; it only registers the name for removal. A file made under dir_ without it
  // would keep the directory from being removed.
  std::string Path(const std::string& name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }
  std::string dir_;
  std::vector<std::string> made_;
};

TEST_F(RegularFileTest, ReadsARegularFileWithinTheCeiling) {
  const std::string path = Path("a.json");
  std::ofstream(path) << "{\"a\": 1}";
  // The text is exactly 8 bytes, so a ceiling of 8 accepts it and 7 below refuses it. The 64 asks
  // for spare capacity behind the text.
  Result<std::string> text = ReadRegularFile(path, 8, 64);
  ASSERT_TRUE(text.ok()) << text.error().Message();
  EXPECT_EQ(*text, "{\"a\": 1}");
  EXPECT_GE(text->capacity(), text->size() + 64);

  Result<std::string> over = ReadRegularFile(path, 7);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().Message(), path + " is larger than 7 bytes");
  EXPECT_EQ(over.error().As<FileReadError>()->reason, FileReadError::Reason::kTooLarge);
}

// Each kind is refused from the opened file itself, at once: a FIFO without a
// writer does not block, a device is not read.
TEST_F(RegularFileTest, RefusesEveryOtherKind) {
  const std::string folder = Path("folder");
  const std::string fifo = Path("fifo");
  const std::string zero = Path("zero");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link is judged by what it leads to, hence kDevice.
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  struct Case {
    std::string path;
    FileKind kind;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{{folder, FileKind::kDirectory, " is a directory, not a regular file"},
                                         {fifo, FileKind::kFifo, " is a FIFO, not a regular file"},
                                         {zero, FileKind::kDevice, " is a device, not a regular file"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(KindOf(c.path), c.kind);
    // The ceiling is generous so that the refusal comes from the kind and not from the size.
    Result<std::string> text = ReadRegularFile(c.path, 1 << 20);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().Message(), c.path + c.text);
    const auto* failure = text.error().As<FileReadError>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->reason, FileReadError::Reason::kNotRegular);
    EXPECT_EQ(failure->kind, c.kind);
  }
  // Built without Path, since there will be nothing to remove.
  Result<std::string> missing = ReadRegularFile(dir_ + "/missing", 10);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "open " + dir_ + "/missing: no such file or directory");
  EXPECT_EQ(missing.error().As<FileReadError>()->kind, FileKind::kMissing);
}

}  // namespace
}  // namespace ml::fsx
