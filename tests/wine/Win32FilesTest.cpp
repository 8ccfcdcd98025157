// Whole-file reads and atomic writes on the disk.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::Exception;
using oriskel::TWin32Files;

// Covers every byte value, so a stop at a null byte or a translation of line ends would show.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

std::string Large() {
  std::string s;
  s.reserve(3 * 1024 * 1024 + 7);
  // i * 131 alone repeats every 256 bytes, so swapped or repeated blocks could look alike; adding
  // i / 7 breaks that period. The 7 extra bytes leave an odd tail after the full 3 MiB.
  for (std::size_t i = 0; i < 3 * 1024 * 1024 + 7; ++i) s.push_back(static_cast<char>((i * 131 + i / 7) & 0xFF));
  return s;
}

TEST(Win32Files, WrittenBytesReadBackUnchanged) {
  const std::string cases[] = {
      std::string(),
      std::string("[window]\r\nleft=10\r\n"),
      std::string("\xEF\xBB\xBF[dat]\r\nurl=\xE3\x81\x82\r\n"),
      AllBytes(),
      Large(),  // more than one piece of the read and write loops
  };
  TScratchFolder folder;
  TWin32Files files;
  const String path = folder / u"setting.ini";
  // The cases share one path and never get shorter, so leftovers of a longer file are left to the
  // next test.
  for (const std::string& bytes : cases) {
    SCOPED_TRACE("size " + std::to_string(bytes.size()));
    files.WriteAll(path, bytes);
    // Starts with content so that the empty case fails if ReadAll leaves the string untouched, and
    // the others if it appends.
    std::string read = "stale";
    ASSERT_TRUE(files.ReadAll(path, read));
    // Compared as a bool so that a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(read == bytes);
    EXPECT_FALSE(PathExists(path + u".tmp")) << "the temporary file took the file's place";
  }
}

TEST(Win32Files, ShorterContentReplacesTheWholeFile) {
  TScratchFolder folder;
  TWin32Files files;
  const String path = folder / u"設定.ini";
  // If the old file were only overwritten from its start, 995 of these characters would remain
  // after "short".
  files.WriteAll(path, std::string(1000, 'x'));
  files.WriteAll(path, "short");
  std::string read;
  ASSERT_TRUE(files.ReadAll(path, read));
  EXPECT_EQ(read, "short");
}

TEST(Win32Files, MissingFileOrFolderReadsAsAbsent) {
  TScratchFolder folder;
  TWin32Files files;
  std::string read;
  EXPECT_FALSE(files.ReadAll(folder / u"none.ini", read));
  // Here the parent folder is missing as well, which Windows reports with a different error code;
  // it must still read as absent and not throw.
  EXPECT_FALSE(files.ReadAll(folder / u"no folder\\none.ini", read));
}

TEST(Win32Files, ReadingSomethingElseThanAFileThrowsNamingIt) {
  TScratchFolder folder;
  TWin32Files files;
  const String path = folder / u"フォルダ";
  // The path exists but is no file, so an answer of false, meaning absent, would be wrong.
  ASSERT_TRUE(CreateDirectoryW(oriskel::ToWide(path).c_str(), nullptr));
  std::string read;
  try {
    files.ReadAll(path, read);
    FAIL() << "reading a folder succeeded";
  } catch (const Exception& e) {
    // Only the start is compared exactly, since the reason comes from the system and its wording
    // can vary.
    const String prefix = u"Cannot read " + path + u": ";
    EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix);
    EXPECT_GT(e.Message().size(), prefix.size()) << "the system's reason follows";
  }
}

// Each case blocks the write in another way. The message is checked for all of them, the old
// content and the temporary file only where the case allows it.
TEST(Win32Files, FailedWriteThrowsAndLeavesTheOldFileAsItWas) {
  enum class TBreak { TempIsFolder, TargetReadOnly, TargetIsFolder, FolderMissing };
  struct TCase {
    const char* Label;
    TBreak How;
  };
  const TCase cases[] = {
      {"the temporary file's name is taken by a folder", TBreak::TempIsFolder},
      {"the file is read-only", TBreak::TargetReadOnly},
      {"the file's name is taken by a folder", TBreak::TargetIsFolder},
      {"the folder does not exist", TBreak::FolderMissing},
  };
  // Ends with two bytes that are not valid UTF-8, so any re-encoding of the old file would be
  // noticed.
  const std::string old = "[window]\r\nleft=1\r\n\x82\xA0\r\n";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // A new folder per case keeps the read-only file or blocking folder of one case away from the
    // next.
    TScratchFolder folder;
    TWin32Files files;
    String path = folder / u"setting.ini";
    const std::wstring wide = oriskel::ToWide(path);
    switch (c.How) {
      case TBreak::TempIsFolder:
        files.WriteAll(path, old);
        ASSERT_TRUE(CreateDirectoryW((wide + L".tmp").c_str(), nullptr));
        break;
      case TBreak::TargetReadOnly:
        files.WriteAll(path, old);
        ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
        break;
      case TBreak::TargetIsFolder:
        ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
        break;
      case TBreak::FolderMissing:
        // Changes only path; wide keeps the earlier name, which the checks below do not use in
        // this case.
        path = folder / u"gone\\setting.ini";
        break;
    }
    try {
      files.WriteAll(path, "new content");
      // Does not leave the test, unlike FAIL, so the state checks below and the remaining cases
      // still run.
      ADD_FAILURE() << "the write succeeded";
    } catch (const Exception& e) {
      const String prefix = u"Cannot write " + path + u": ";
      EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix) << U8(e.Message());
      EXPECT_GT(e.Message().size(), prefix.size()) << "the system's reason follows";
    }
    // Only these two cases wrote an old file first.
    if (c.How == TBreak::TempIsFolder || c.How == TBreak::TargetReadOnly) {
      SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
      std::string read;
      ASSERT_TRUE(files.ReadAll(path, read));
      EXPECT_TRUE(read == old) << "the old file is byte for byte as it was";
    }
    // TempIsFolder is left out because there the test's own folder holds that name.
    if (c.How == TBreak::TargetReadOnly || c.How == TBreak::TargetIsFolder) {
      EXPECT_FALSE(PathExists(path + u".tmp")) << "the temporary file is removed";
    }
    if (c.How == TBreak::TargetIsFolder) {
      EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    }
  }
}

}  // namespace
}  // namespace oriskel_test
