// datadir_test.cpp -- where the data files are looked for and how those places are named,
// and the data file reader: what it refuses and that it reads no more than the file held.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <string>
#include "data_reader.h"
#include "datadir.h"
#include "dos.h"

namespace {

namespace fs = std::filesystem;

class DataDir : public ::testing::Test {
protected:
  fs::path dir = fs::temp_directory_path() / ("rf_datadir_" + std::to_string(::getpid()));
  fs::path was = fs::current_path();

  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override {
    fs::current_path(was);
    rf::set_data_dir("");
    fs::remove_all(dir);
  }
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
};

TEST_F(DataDir, TheCurrentFolderFirstThenTheProgramsOwn) {
  const std::string exe = fs::read_symlink("/proc/self/exe").parent_path().string();
  fs::current_path(dir);
  const std::vector<std::string> places = rf::data_dir_search();
  ASSERT_GE(places.size(), 3u);
  EXPECT_EQ(places[0], "");
  EXPECT_EQ(places[1], exe);
  EXPECT_EQ(places.back(), (fs::path(exe).parent_path() / "share/ridgefire").string());
  // Named in that order, the current folder by its path.
  const std::string text = rf::data_dir_places_text();
  EXPECT_EQ(text.rfind("the current folder (" + dir.string() + "), " + exe + ", ", 0), 0u)
      << text;
  EXPECT_EQ(text.substr(text.rfind(" or ")), " or " + places.back());

  // Started in its own folder, the program's folder is the current one: named once.
  fs::current_path(exe);
  EXPECT_EQ(rf::data_dir_search().size(), places.size() - 1);
  EXPECT_EQ(rf::data_dir_places_text().find(", " + exe + ","), std::string::npos);

  put("data.dat", "");
  fs::current_path(dir);
  EXPECT_EQ(rf::find_data_dir(), "");
}

TEST_F(DataDir, AGivenFolderIsNamedAloneFromTheRoot) {
  fs::current_path(dir);
  fs::create_directory(dir / "sub");
  rf::set_data_dir("./sub/");
  EXPECT_EQ(rf::data_dir_places_text(), (dir / "sub").string());
  rf::set_data_dir(".");
  EXPECT_EQ(rf::data_dir_places_text(), dir.string());
  rf::set_data_dir((dir / "sub").string());
  EXPECT_EQ(rf::data_dir_text(), (dir / "sub").string());
  rf::set_data_dir("");
  EXPECT_EQ(rf::data_dir_text(), "the current folder (" + dir.string() + ")");
}

TEST_F(DataDir, OnlyAFolderOrNothingCanBeTheDataDirectory) {
  put("file", "x");
  EXPECT_EQ(rf::data_dir_fault((dir / "file").string()), "not a folder");
  EXPECT_EQ(rf::data_dir_fault("/dev/null"), "not a folder");
  EXPECT_EQ(rf::data_dir_fault(dir.string()), "");
  EXPECT_EQ(rf::data_dir_fault((dir / "absent").string()), "");  // data.dat's message names it
  EXPECT_EQ(rf::data_dir_fault(""), "");
}

// A pipe is not among these: refused, it only shows as a run that does not hang, which the
// whole program's tests watch with a time limit.
TEST_F(DataDir, TheReaderRefusesAllButARegularFile) {
  fs::create_directory(dir / "folder");
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_symlink(dir / "absent", dir / "dangling");
  const std::string socket_path = (dir / "socket").string();
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(s);  // the socket's name stays behind

  const struct {
    const char* name;
    const char* fault;
  } cases[] = {
      {"folder", "cannot be opened: it is a folder"},
      {"zero", "not a regular file: it is a device"},
      {"socket", "not a regular file: it is a socket"},
      {"dangling", "cannot be opened"},
      {"absent", "cannot be opened"},
  };
  for (const auto& c : cases) {
    rf::DataReader r((dir / c.name).string());
    EXPECT_EQ(r.fault(), c.fault) << c.name;
    EXPECT_EQ(r.size(), 0) << c.name;
    char b[4];
    EXPECT_EQ(r.read_at(0, b, 4), -1) << c.name;
    std::istream in(&r);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof()) << c.name;
  }
}

// What is added to the file after it was opened is not read, by the offset nor the stream.
TEST_F(DataDir, TheReaderStopsAtTheSizeTheFileHadWhenOpened) {
  const std::string text(5000, 'a');  // more than one buffer of the stream
  put("data.dat", text);
  rf::DataReader r((dir / "data.dat").string());
  ASSERT_EQ(r.fault(), "");
  std::ofstream(dir / "data.dat", std::ios::app) << "more";
  EXPECT_EQ(r.size(), 5000);
  char b[16];
  EXPECT_EQ(r.read_at(4990, b, 16), 10);
  EXPECT_EQ(r.read_at(5000, b, 16), 0);
  std::istream in(&r);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
