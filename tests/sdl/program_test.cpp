// program_test.cpp -- the built ridgefire started as a player starts it: with no display to
// open its window on, ended by the signals a terminal sends, and on a machine without a
// sound card.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string read_file(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The environment changed: a name given nullptr is taken out.
using EnvChanges = std::map<std::string, const char*>;

// ridgefire running in the background, its output going to files in a folder of its own.
class Game {
public:
  explicit Game(const EnvChanges& changes, bool hangup_ignored = false) {
    char dir_template[] = "/tmp/ridgefire-program-XXXXXX";
    dir_ = mkdtemp(dir_template);
    // Its tapes in its own folder, not the user's.
    std::vector<std::string> env{"XDG_STATE_HOME=" + dir_ + "/state"};
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      const std::string name = kv.substr(0, kv.find('='));
      if (!changes.count(name) && name != "XDG_STATE_HOME") env.push_back(kv);
    }
    for (const auto& [name, value] : changes)
      if (value) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (dir_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (dir_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // As a terminal starts it: every signal let through, the terminal's at their defaults;
    // nohup's start ignores the hang-up, and an ignored signal stays ignored in the child.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    if (!hangup_ignored) sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    if (hangup_ignored) sigaction(SIGHUP, &ignore, &before);
    const std::string program = RF_BINARY_DIR "/ridgefire";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    started_ = Clock::now();
    if (posix_spawn(&pid_, program.c_str(), &files, &attr, argv, envp.data()) != 0) pid_ = 0;
    if (hangup_ignored) sigaction(SIGHUP, &before, nullptr);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
  }
  ~Game() {
    if (pid_ && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove((dir_ + "/stdout").c_str());
    std::remove((dir_ + "/stderr").c_str());
    rmdir(dir_.c_str());
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool started() const { return pid_ != 0; }
  std::string out() const { return read_file(dir_ + "/stdout"); }
  std::string err() const { return read_file(dir_ + "/stderr"); }
  void signal(int sig) const { kill(pid_, sig); }

  // True once the game has written text to stderr, within the time given.
  bool says(const std::string& text, milliseconds within) const {
    for (auto end = Clock::now() + within; Clock::now() < end; std::this_thread::sleep_for(milliseconds(20)))
      if (err().find(text) != std::string::npos) return true;
    return false;
  }

  // The exit code, or 128 + the signal that ended it; -1 while it is still running.
  int ended(milliseconds within) {
    for (auto end = Clock::now() + within;; std::this_thread::sleep_for(milliseconds(5))) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        lasted_ = Clock::now() - started_;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() >= end) return -1;
    }
  }
  double lasted_ms() const { return std::chrono::duration<double, std::milli>(lasted_).count(); }

private:
  std::string dir_;
  pid_t pid_ = 0;
  bool done_ = false;
  Clock::time_point started_;
  Clock::duration lasted_{};
};

TEST(Program, WithoutADisplayItStopsAtOnceWithOneLine) {
  char runtime_template[] = "/tmp/ridgefire-runtime-XXXXXX";
  const std::string empty_runtime = mkdtemp(runtime_template);
  struct Case {
    const char* what;
    const char* display;
    const char* runtime_dir;
  } cases[] = {
      {"no DISPLAY, no WAYLAND_DISPLAY, no runtime folder", nullptr, nullptr},
      {"a DISPLAY with no server, a runtime folder with no Wayland socket", ":65533", empty_runtime.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game game({{"DISPLAY", c.display},
               {"WAYLAND_DISPLAY", nullptr},
               {"WAYLAND_SOCKET", nullptr},
               {"XDG_RUNTIME_DIR", c.runtime_dir},
               {"SDL_VIDEODRIVER", nullptr}});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.ended(milliseconds(5000)), 1);
    EXPECT_LT(game.lasted_ms(), 1000);
    EXPECT_EQ(game.out(), "");  // none of the closing lines of a game that never ran
    const std::string err = game.err();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_EQ(err.rfind("ridgefire: ", 0), 0u) << err;
    EXPECT_NE(err.find("ridgefire-script"), std::string::npos) << err;
  }
  rmdir(empty_runtime.c_str());
}

// A window nobody sees is still the user's choice when a driver is named.
const EnvChanges DUMMY_WINDOW{{"SDL_VIDEODRIVER", "dummy"},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"SDL_RENDER_DRIVER", "software"},
                              {"RIDGEFIRE_TRACE", "1"}};

TEST(Program, TheTerminalsSignalsEndItThroughTheExitSequence) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Game game(DUMMY_WINDOW);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.says("first-frame", milliseconds(10000))) << game.err();
    game.signal(sig);
    EXPECT_EQ(game.ended(milliseconds(5000)), 0);
    const std::string out = game.out();
    EXPECT_EQ(out.substr(0, out.find('\n')), "RIDGEFIRE ver. 1.3");
    EXPECT_NE(out.find("Thanks for playing"), std::string::npos) << out;
  }
}

TEST(Program, StartedWithTheHangUpIgnoredItKeepsIgnoringIt) {
  Game game(DUMMY_WINDOW, true);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.says("first-frame", milliseconds(10000))) << game.err();
  game.signal(SIGHUP);
  EXPECT_EQ(game.ended(milliseconds(500)), -1);  // still playing
  game.signal(SIGTERM);
  EXPECT_EQ(game.ended(milliseconds(5000)), 0);
}

TEST(Program, WithoutASoundCardItStartsQuietly) {
  // ALSA with a configuration of nothing: no card, no default device, as on a machine
  // without a sound card.
  char dir_template[] = "/tmp/ridgefire-alsa-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string config = dir + "/asound.conf";
  std::ofstream(config).close();
  Game game({{"SDL_VIDEODRIVER", "dummy"},
             {"SDL_RENDER_DRIVER", "software"},
             {"SDL_AUDIODRIVER", "alsa"},
             {"ALSA_CONFIG_PATH", config.c_str()},
             {"RIDGEFIRE_TRACE", nullptr}});
  ASSERT_TRUE(game.started());
  EXPECT_TRUE(game.says("no sound", milliseconds(10000))) << game.err();
  game.signal(SIGTERM);
  EXPECT_EQ(game.ended(milliseconds(5000)), 0);
  const std::string err = game.err();
  EXPECT_LE(lines(err), 1) << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  std::remove(config.c_str());
  rmdir(dir.c_str());
}

}  // namespace
