// archive_test.cpp -- the picture file readers: the walk over the records, the placeholder
// for a missing file or the record past the last, and the stops over broken files.
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include "archive.h"
#include "graph.h"
#include "headless_fixture.h"
#include "scratch_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using rf::Stopped;

// A saved rectangle of w x h pixels whose every byte after the header depends on `seed` and
// its offset, so a record read from the wrong place never matches.
Bytes record(int w, int h, uint8_t seed) {
  const size_t length = 6 + static_cast<size_t>(h) * 4 * ((w + 7) / 8);
  Bytes r(length);
  r[0] = static_cast<uint8_t>(w - 1), r[1] = static_cast<uint8_t>((w - 1) >> 8);
  r[2] = static_cast<uint8_t>(h - 1), r[3] = static_cast<uint8_t>((h - 1) >> 8);
  for (size_t i = 6; i < length; ++i) r[i] = static_cast<uint8_t>(seed * 31 + i * 7);
  return r;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes bytes_of(IMAGEPTR p) { return Bytes(p->IMAGE, p->IMAGE + p->SIZE); }

class ArchiveTest : public rf::WithScratchData<rf::HeadlessFixture> {
protected:
  // The 2 x 2 patch of the screen at (1, 1) that stands in for a missing picture.
  static void expect_placeholder(IMAGEPTR p) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SIZE, IMAGESIZE(0, 0, 1, 1));
    EXPECT_EQ(p->IMAGE[0], 1);
    EXPECT_EQ(p->IMAGE[2], 1);
    // Drawn elsewhere it shows what the screen had at (1, 1)..(2, 2).
    PUT_IMAGE(100, 100, p, COPYPUT);
    EXPECT_EQ(pixel(100, 100), 9);
    EXPECT_EQ(pixel(101, 101), 14);
  }
  static void mark_screen() {
    PUTPIXEL(1, 1, 9);
    PUTPIXEL(2, 2, 14);
  }
};

TEST_F(ArchiveTest, WalksThreeRecordsByteForByte) {
  const Bytes file = concat({record(16, 16, 1), record(16, 16, 2), record(16, 16, 3)});
  ASSERT_EQ(file.size(), 402u);
  write("pix.dat", file);
  for (int num = 0; num < 3; ++num) {
    IMAGEPTR p = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(num));
    ASSERT_EQ(p->SIZE, 134);
    EXPECT_EQ(bytes_of(p), Bytes(file.begin() + 134 * num, file.begin() + 134 * (num + 1)))
        << "record " << num;
    DISPOSEIMAGE(p);
  }
  mark_screen();
  IMAGEPTR past = RETRIEVE_NEXT_IMAGE("pix.dat", 3);
  expect_placeholder(past);
  DISPOSEIMAGE(past);
}

TEST_F(ArchiveTest, RecordsOfDifferentSizesAreFoundByTheirOwnHeaders) {
  const std::vector<Bytes> records = {record(33, 17, 1), record(1, 1, 2), record(320, 160, 3),
                                      record(16, 32, 4), record(9, 3, 5)};
  Bytes file;
  for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
  write("pix.dat", file);
  for (size_t num = 0; num < records.size(); ++num) {
    IMAGEPTR p = RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(num));
    EXPECT_EQ(bytes_of(p), records[num]) << "record " << num;
    DISPOSEIMAGE(p);
  }
}

TEST_F(ArchiveTest, RetrieveImageReadsOnlyTheFirstOfManyRecords) {
  Bytes file;
  for (int i = 0; i < 40; ++i) {
    const Bytes r = record(8 + i, 4, static_cast<uint8_t>(i));
    file.insert(file.end(), r.begin(), r.end());
  }
  write("intro.dat", file);
  IMAGEPTR p = RETRIEVE_IMAGE("intro.dat");
  EXPECT_EQ(bytes_of(p), record(8, 4, 0));
  DISPOSEIMAGE(p);
  // The walk reaches the far end of the same file.
  p = RETRIEVE_NEXT_IMAGE("intro.dat", 39);
  EXPECT_EQ(bytes_of(p), record(47, 4, 39));
  DISPOSEIMAGE(p);
}

// One line for each missing file, however many of its pictures are asked for, naming the
// folder it was looked for in; the file's pictures are placeholders.
TEST_F(ArchiveTest, MissingFileGivesPlaceholdersAndOneWarning) {
  EXPECT_FALSE(FILE_EXISTS("pix.dat"));
  mark_screen();
  ::testing::internal::CaptureStderr();
  for (IMAGEPTR p : {RETRIEVE_IMAGE("intro.dat"), RETRIEVE_NEXT_IMAGE("pix.dat", 0),
                     RETRIEVE_NEXT_IMAGE("pix.dat", 200), RETRIEVE_IMAGE("intro.dat"),
                     RETRIEVE_NEXT_IMAGE("pix.dat", 3)}) {
    expect_placeholder(p);
    DISPOSEIMAGE(p);
  }
  const std::string where = dir.string() + "; playing on without its pictures\n";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ridgefire: intro.dat: not found in " + where + "ridgefire: pix.dat: not found in " +
                where);
}

TEST_F(ArchiveTest, FileExistsForAnyKindOfEntry) {
  write("plain.dat", record(2, 2, 0));
  write("readonly.dat", record(2, 2, 0));
  ::chmod((dir / "readonly.dat").c_str(), 0444);
  write(".hidden.dat", record(2, 2, 0));
  fs::create_directory(dir / "folder.dat");
  for (const char* name : {"plain.dat", "readonly.dat", ".hidden.dat", "folder.dat"})
    EXPECT_TRUE(FILE_EXISTS(name)) << name;
  EXPECT_FALSE(FILE_EXISTS("absent.dat"));
}

// Every broken file stops the program with a message naming the file, the record and what
// is wrong, and the run-time error number of the fault as the exit code.
TEST_F(ArchiveTest, BrokenFilesStopWithAClearMessage) {
  Bytes big_header = record(2, 2, 0);
  big_header[1] = 0x80;  // width - 1 = 32770
  Bytes too_wide = record(2, 2, 0);
  too_wide[0] = 0xE7, too_wide[1] = 0x03, too_wide[2] = 0xE7, too_wide[3] = 0x03;  // 1000 x 1000
  const Bytes three = concat({record(16, 16, 1), record(16, 16, 2), record(16, 16, 3)});
  Bytes short_last = three;
  short_last.resize(short_last.size() - 10);
  struct Case {
    const char* what;
    Bytes file;
    int num;  // -1: RETRIEVE_IMAGE
    int code;
    const char* message;
  } cases[] = {
      {"empty", {}, -1, 100, "pix.dat: the file is empty"},
      {"header cut short", {15, 0}, -1, 100,
       "pix.dat: the header of record 0 is cut short (2 of 4 bytes)"},
      {"header cut short in the walk", concat({record(16, 16, 1), {15, 0, 15}}), 1, 100,
       "pix.dat: the header of record 1 is cut short (3 of 4 bytes)"},
      {"number beyond the records", three, 5, 100,
       "pix.dat: record 5 asked for, but the file holds only 3 records"},
      {"record cut short", short_last, 2, 100,
       "pix.dat: record 2 is cut short (124 of 134 bytes)"},
      {"walk over a record cut short", short_last, 3, 100,
       "pix.dat: record 2 is cut short (124 of 134 bytes)"},
      {"first record cut short", Bytes(three.begin(), three.begin() + 100), -1, 100,
       "pix.dat: record 0 is cut short (100 of 134 bytes)"},
      {"header above 32767", big_header, 0, 201,
       "pix.dat: the header of record 0 gives 32769 and 1, above the largest value 32767"},
      {"header above 32767 in the walk", concat({record(4, 4, 1), big_header}), 2, 201,
       "pix.dat: the header of record 1 gives 32769 and 1"},
      {"larger than a saved rectangle", too_wide, -1, 201,
       "pix.dat: record 0 (1000 x 1000 pixels) is too large for a saved rectangle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("pix.dat", c.file);
    try {
      IMAGEPTR p = c.num < 0 ? RETRIEVE_IMAGE("pix.dat")
                             : RETRIEVE_NEXT_IMAGE("pix.dat", static_cast<uint8_t>(c.num));
      DISPOSEIMAGE(p);
      ADD_FAILURE() << "no stop";
    } catch (const Stopped& s) {
      EXPECT_EQ(s.code, c.code);
      EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    }
  }
}

TEST_F(ArchiveTest, AFolderOfThatNameCannotBeOpened) {
  fs::create_directory(dir / "pix.dat");
  try {
    DISPOSEIMAGE(RETRIEVE_NEXT_IMAGE("pix.dat", 0));
    ADD_FAILURE() << "no stop";
  } catch (const Stopped& s) {
    EXPECT_EQ(s.code, rf::EXIT_ACCESS_DENIED);
    EXPECT_EQ(s.message, "pix.dat: cannot be opened: it is a folder");
  }
}

// A device or a socket of the file's name is refused as what it is, before a byte is read.
TEST_F(ArchiveTest, OnlyARegularFileIsRead) {
  fs::create_symlink("/dev/zero", dir / "pix.dat");
  fs::create_symlink("/dev/null", dir / "intro.dat");
  for (const char* name : {"pix.dat", "intro.dat"}) {
    try {
      DISPOSEIMAGE(RETRIEVE_NEXT_IMAGE(name, 0));
      ADD_FAILURE() << "no stop";
    } catch (const Stopped& s) {
      EXPECT_EQ(s.code, rf::EXIT_ACCESS_DENIED);
      EXPECT_EQ(s.message, std::string(name) + ": not a regular file: it is a device");
    }
  }
}

// The real stop: text mode, the message on standard error and the exit code, no crash.
TEST_F(ArchiveTest, StopEndsTheProgramWithTheExitCode) {
  rf::set_stop_hook(nullptr);
  write("pix.dat", {15, 0});
  EXPECT_EXIT(RETRIEVE_IMAGE("pix.dat"), ::testing::ExitedWithCode(100),
              "ridgefire: pix.dat: the header of record 0 is cut short");
  Bytes big = record(2, 2, 0);
  big[3] = 0xFF;
  write("intro.dat", big);
  EXPECT_EXIT(RETRIEVE_IMAGE("intro.dat"), ::testing::ExitedWithCode(201),
              "ridgefire: intro.dat: the header of record 0 gives 1 and 65281");
}

}  // namespace
