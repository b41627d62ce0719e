// bad_files_test.cpp -- the whole program over broken data files: data.dat, pix.dat and
// intro.dat missing, empty, cut at every record boundary and inside records, with headers
// out of range or records longer than the file, and folders, pipes, devices and sockets of
// those names. Each run either plays on with placeholder pictures or stops with a message
// naming the file and a non-zero exit code; none crashes, and none hangs.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The start of each saved rectangle of a picture file, and the file's end.
std::vector<size_t> record_starts(const Bytes& file) {
  std::vector<size_t> at;
  size_t pos = 0;
  while (pos + 4 <= file.size()) {
    at.push_back(pos);
    const auto b = [&](size_t i) { return static_cast<uint8_t>(file[pos + i]); };
    const size_t w = b(0) | b(1) << 8, h = b(2) | b(3) << 8;
    pos += 6 + (h + 1) * 4 * ((w + 8) / 8);
  }
  at.push_back(file.size());
  return at;
}

struct Case {
  std::string what;
  std::string file;                      // the one file that is broken
  std::function<void(const fs::path&)> make;  // writes it (or not) into the data folder
  int code;                              // 0: the game runs and ends by the idle end
  // The stop's message on standard error, or the one warning of a run that plays on;
  // "{dir}" stands for the case's data folder.
  std::string says;
};

struct Outcome {
  int code = -1;
  bool exited = false;
  std::string out, err;
};

// Every run is bounded in real time, so one that hangs fails instead of holding up the
// suite; the game's own runs here take well under a second.
Outcome run(const fs::path& dir, const std::string& runner, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() + "' && timeout -k 5 60 '" + runner + "' " +
                          args + " >out.txt 2>err.txt";
  const int status = std::system(cmd.c_str());
  Outcome o;
  o.exited = WIFEXITED(status);
  o.code = o.exited ? WEXITSTATUS(status) : -1;
  o.out = slurp(dir / "out.txt");
  o.err = slurp(dir / "err.txt");
  return o;
}

std::string replaced(std::string text, const std::string& what, const std::string& by) {
  const size_t at = text.find(what);
  return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

// The lines of the game's own messages ("ridgefire: ...") on standard error.
std::vector<std::string> game_messages(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ridgefire: ", 0) == 0) lines.push_back(line);
  return lines;
}

class BadFiles : public ::testing::Test {
protected:
  fs::path root = fs::temp_directory_path() / ("rf_badfiles_" + std::to_string(::getpid()));
  const fs::path build = RF_BINARY_DIR;
  Bytes data = slurp(build / "data.dat"), pix = slurp(build / "pix.dat"),
        intro = slurp(build / "intro.dat");

  void TearDown() override { fs::remove_all(root); }

  static void put(const fs::path& p, const Bytes& b) { std::ofstream(p, std::ios::binary) << b; }

  // Every case in a data folder of its own: the good files, then the broken one over them.
  // The runs go in parallel, each playing to the settings screen and idling there.
  std::vector<Outcome> run_all(const std::vector<Case>& cases) {
    std::vector<Outcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
      for (size_t i; (i = next++) < cases.size();) {
        const fs::path dir = root / std::to_string(i);
        fs::create_directories(dir);
        put(dir / "data.dat", data);
        put(dir / "pix.dat", pix);
        put(dir / "intro.dat", intro);
        fs::remove(dir / cases[i].file);
        cases[i].make(dir / cases[i].file);
        put(dir / "run.txt", "wait 200\n");
        outcomes[i] = run(dir, RF_SCRIPT_RUNNER, "--dir . --max-time 600 run.txt");
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t)
      pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    return outcomes;
  }

  void check(const std::vector<Case>& cases) {
    const std::vector<Outcome> outcomes = run_all(cases);
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const Outcome& o = outcomes[i];
      SCOPED_TRACE(c.file + ", " + c.what);
      ASSERT_TRUE(o.exited) << "killed by a signal\n" << o.err;
      EXPECT_EQ(o.code, c.code) << o.err;
      EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << o.err;
      EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << o.err;
      const std::string says = replaced(c.says, "{dir}", (root / std::to_string(i)).string());
      const std::vector<std::string> messages = game_messages(o.err);
      if (c.code == 0) {
        EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "RIDGEFIRE ver. 1.3");
        EXPECT_NE(o.err.find("waited 60 s"), std::string::npos) << o.err;
        EXPECT_EQ(messages, says.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"ridgefire: " + says});
      } else {
        ASSERT_EQ(messages.size(), 1u) << o.err;
        EXPECT_EQ(messages[0].rfind("ridgefire: " + says, 0), 0u) << o.err;
        EXPECT_EQ(o.out, "");  // a stop prints no closing text
      }
    }
  }

  static std::function<void(const fs::path&)> missing() { return [](const fs::path&) {}; }
  static std::function<void(const fs::path&)> bytes(Bytes b) {
    return [b](const fs::path& p) { put(p, b); };
  }
  static std::function<void(const fs::path&)> folder() {
    return [](const fs::path& p) { fs::create_directory(p); };
  }
  // Names that are not files: nobody writes to the pipe, the device never ends.
  static std::function<void(const fs::path&)> pipe() {
    return [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); };
  }
  static std::function<void(const fs::path&)> endless() {
    return [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  }
  static std::function<void(const fs::path&)> socket() {
    return [](const fs::path& p) {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
      ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      ::close(s);  // the socket's name stays behind
    };
  }
  // The cases of a name that is no regular file, refused with the code of one that cannot
  // be read.
  static std::vector<Case> not_files(const std::string& file, int code) {
    return {{"a named pipe", file, pipe(), code, file + ": not a regular file: it is a named pipe"},
            {"a link to /dev/zero", file, endless(), code,
             file + ": not a regular file: it is a device"},
            {"a socket", file, socket(), code, file + ": not a regular file: it is a socket"}};
  }
};

// A picture file with the first header of record r changed to width w and height h (minus 1).
Bytes with_header(Bytes file, size_t at, uint16_t w, uint16_t h) {
  file[at] = static_cast<char>(w & 0xFF), file[at + 1] = static_cast<char>(w >> 8);
  file[at + 2] = static_cast<char>(h & 0xFF), file[at + 3] = static_cast<char>(h >> 8);
  return file;
}

TEST_F(BadFiles, TheCatalogue) {
  std::vector<Case> cases = {
      {"missing", "data.dat", missing(), 2, "data.dat: not found in {dir}"},
      {"empty", "data.dat", bytes(""), 201, "data.dat line 2: the number of weapons 0"},
      {"a folder", "data.dat", folder(), 2, "data.dat: cannot be opened: it is a folder"},
      {"no weapons", "data.dat", bytes("RIDGEFIRE\n0\n0\nNothing\n0\n0\n"), 201,
       "data.dat line 2"},
      {"a price beyond 16 bits", "data.dat",
       bytes("RIDGEFIRE\n1\n0\nNothing\n0\n0\nPip\n40000\n1\n"), 201,
       "data.dat line 8: the price of entry 1 40000 is outside -32768..32767"},
  };
  for (const Case& c : not_files("data.dat", 2)) cases.push_back(c);
  // Cut after every line and in the middle of every line: lines that are not there read as
  // empty, so a catalogue that still has its weapon count plays on with blank entries.
  std::vector<size_t> ends;
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i] == '\n') ends.push_back(i + 1);
  size_t start = 0;
  for (size_t line = 1; line <= ends.size(); ++line) {
    const size_t end = ends[line - 1], middle = start + (end - start) / 2;
    for (size_t cut : {middle, end}) {
      const bool has_count = cut > ends[0];  // line 2 with at least its first digit
      cases.push_back({"cut at byte " + std::to_string(cut) + " (line " + std::to_string(line) + ")",
                       "data.dat", bytes(data.substr(0, cut)), has_count ? 0 : 201,
                       has_count ? "" : "data.dat line 2"});
    }
    start = end;
  }
  check(cases);
}

TEST_F(BadFiles, ThePictureArchive) {
  const std::vector<size_t> at = record_starts(pix);
  const size_t records = at.size() - 1, mask = records - 1;  // the mask is the last record
  ASSERT_EQ(records, 44u);  // 26 catalogue entries and 18 pictures after them
  std::vector<Case> cases = {
      {"missing: placeholders", "pix.dat", missing(), 0,
       "pix.dat: not found in {dir}; playing on without its pictures"},
      {"empty", "pix.dat", bytes(""), 100, "pix.dat: the file is empty"},
      {"a folder", "pix.dat", folder(), 5, "pix.dat: cannot be opened: it is a folder"},
      {"a header above 32767", "pix.dat", bytes(with_header(pix, at[5], 40000, 15)), 201,
       "pix.dat: the header of record 5 gives 40000 and 15, above the largest value 32767"},
      {"a record claiming more than the file holds", "pix.dat",
       bytes(with_header(pix, at[mask], 200, 200)), 100, "pix.dat: record 43 is cut short"},
  };
  for (const Case& c : not_files("pix.dat", 5)) cases.push_back(c);
  // Start-up reads records 0..36 and the mask; the walking frames between are walked over.
  // The record one past the last is a placeholder: the stop comes at the next one read.
  for (size_t k = 1; k <= records; ++k) {
    std::string says;
    if (k < 36) says = "pix.dat: record " + std::to_string(k + 1) + " asked for, but the file holds only " + std::to_string(k) + " records";
    else if (k < mask) says = "pix.dat: record 43 asked for, but the file holds only " + std::to_string(k) + " records";
    cases.push_back({"cut after record " + std::to_string(k - 1), "pix.dat",
                     bytes(pix.substr(0, at[k])), k >= mask ? 0 : 100, says});
  }
  for (size_t r : {size_t{0}, size_t{12}, size_t{36}, size_t{37}, size_t{42}, mask})
    for (size_t into : {size_t{2}, (at[r + 1] - at[r]) / 2}) {
      const std::string what = into < 4 ? "the header of record " + std::to_string(r) + " is cut short"
                                        : "record " + std::to_string(r) + " is cut short";
      cases.push_back({"cut inside record " + std::to_string(r), "pix.dat",
                       bytes(pix.substr(0, at[r] + into)), 100, "pix.dat: " + what});
    }
  check(cases);
}

TEST_F(BadFiles, TheTitlePicture) {
  const size_t length = record_starts(intro)[1];
  ASSERT_EQ(length, intro.size());
  std::vector<Case> cases = {
      {"missing: a placeholder", "intro.dat", missing(), 0,
       "intro.dat: not found in {dir}; playing on without its pictures"},
      {"empty", "intro.dat", bytes(""), 100, "intro.dat: the file is empty"},
      {"a folder", "intro.dat", folder(), 5, "intro.dat: cannot be opened: it is a folder"},
      {"a header cut short", "intro.dat", bytes(intro.substr(0, 3)), 100,
       "intro.dat: the header of record 0 is cut short (3 of 4 bytes)"},
      {"only the header", "intro.dat", bytes(intro.substr(0, 4)), 100,
       "intro.dat: record 0 is cut short (4 of " + std::to_string(length) + " bytes)"},
      {"cut in the middle", "intro.dat", bytes(intro.substr(0, length / 2)), 100,
       "intro.dat: record 0 is cut short"},
      {"a header above 32767", "intro.dat", bytes(with_header(intro, 0, 319, 65535)), 201,
       "intro.dat: the header of record 0 gives 319 and 65535"},
      {"a record claiming more than the file holds", "intro.dat",
       bytes(with_header(intro, 0, 400, 300)), 100, "intro.dat: record 0 is cut short"},
      {"a second record after the first: ignored", "intro.dat", bytes(intro + intro), 0, ""},
  };
  for (const Case& c : not_files("intro.dat", 5)) cases.push_back(c);
  check(cases);
}

// Without --dir the game looks in the current folder, its own folder, the installed data
// directory and share/ridgefire beside its bin/, and a missing data.dat names them all in
// that order. A copy of the runner in a bin/ of its own keeps the build's data out of it.
TEST_F(BadFiles, AMissingCatalogueNamesEveryPlaceLookedIn) {
  const fs::path bin = root / "bin", here = root / "elsewhere";
  fs::create_directories(bin);
  fs::create_directories(here);
  fs::copy_file(RF_SCRIPT_RUNNER, bin / "ridgefire-script");
  put(here / "run.txt", "wait 200\n");
  const Outcome o = run(here, (bin / "ridgefire-script").string(), "run.txt");
  if (o.code == 0) GTEST_SKIP() << "this machine has the game installed: " << o.err;
  EXPECT_EQ(o.code, 2) << o.err;
  const std::vector<std::string> messages = game_messages(o.err);
  ASSERT_EQ(messages.size(), 1u) << o.err;
  const std::string& m = messages[0];
  const std::string first = "ridgefire: data.dat: not found in the current folder (" +
                            here.string() + "), " + bin.string() + ", ";
  const std::string last = " or " + (root / "share/ridgefire").string();
  EXPECT_EQ(m.rfind(first, 0), 0u) << m;
  ASSERT_GE(m.size(), first.size() + last.size()) << m;
  EXPECT_EQ(m.substr(m.size() - last.size()), last) << m;
  // between them the installed data directory, one folder
  EXPECT_EQ(m.substr(first.size(), m.size() - first.size() - last.size()).find(", "),
            std::string::npos)
      << m;
}

// Files that exist but cannot be read. The tests usually run as root, who reads every file
// whatever its permissions, so there the folders above stand in for them.
TEST_F(BadFiles, FilesWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  auto unreadable = [](Bytes b) {
    return [b](const fs::path& p) {
      put(p, b);
      ::chmod(p.c_str(), 0);
    };
  };
  check({
      {"unreadable", "data.dat", unreadable(data), 2, "data.dat: cannot be opened"},
      {"unreadable", "pix.dat", unreadable(pix), 5, "pix.dat: cannot be opened"},
      {"unreadable", "intro.dat", unreadable(intro), 5, "intro.dat: cannot be opened"},
  });
}

}  // namespace
