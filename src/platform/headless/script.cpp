// script.cpp -- the script runner: parses a script of keystrokes and pointer actions, feeds
// it to a program on the headless backend and ends the run when the program idles or overruns.
#include "script.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include "command_line.h"
#include "datadir.h"
#include "dos.h"
#include "graph.h"
#include "mouse.h"
#include "script_tape.h"
#include "session.h"
#include "tape.h"

namespace rf {
namespace {

// Handed to set_idle_end as virtual milliseconds; the closing message divides it by 1000 and so
// prints 60 s.
constexpr uint32_t IDLE_END_MS = 60000;
// One day of virtual time. It is a double because --max-time takes fractions such as 0.5.
constexpr double DEFAULT_MAX_TIME_S = 86400;
// 86,400,000 ms, one day, the longest single wait a script may ask for. The error text in
// parse_line spells the same number out, so the two change together.
constexpr uint32_t MAX_WAIT_MS = 86400u * 1000;

// Line ends need no test here, since parse_script has cut them off before a line gets this far.
bool blank(char c) { return c == ' ' || c == '\t'; }

// The result points into the caller's text, as do those of uncomment and words, so that text must
// outlive it. A string of blanks gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts a trailing comment: a '#' at the start or after a blank.
std::string_view uncomment(std::string_view s) {
  // A '#' inside a word is kept: "shot#1.png" stays whole, while "a.png # first" becomes "a.png "
  // with its blank, which is why the file commands trim afterwards.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || blank(s[i - 1]))) return s.substr(0, i);
  return s;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    // i equals j only when the string ended in blanks, and that must not add an empty word.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word has to be a number within lo..hi. "12x" fails because from_chars stops before the
// x, an empty word or one too large for a long fails through ec, and a leading '+' is refused. out
// changes only on success.
bool number(std::string_view s, long lo, long hi, long& out) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Takes any case, so "Left" works. b keeps its value when the word is no button, which lets click
// fall back on the button the command was built with.
bool button_name(std::string_view s, int& b) {
  std::string n;
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the cast.
  for (char c : s) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (n == "left") b = 1;
  else if (n == "right") b = 2;
  else return false;
  return true;
}

// One line into a command; an empty message and false for a line with no command.
bool parse_line(std::string_view line, ScriptCommand& cmd, std::string& error) {
  // Only leading blanks go, because type needs the end of the line as it was written.
  std::string_view rest = line;
  while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
  size_t end = 0;
  while (end < rest.size() && !blank(rest[end])) ++end;
  std::string_view name = rest.substr(0, end);
  // args still begins with the blank that ended the name. For "type  hi" with two blanks it is "
  // hi", and the text typed becomes " hi".
  std::string_view args = rest.substr(end);
  // error stays empty here, and that is how parse_script tells a blank or comment line from a bad
  // one.
  if (name.empty() || name[0] == '#') return false;

  if (name == "type") {
    // The rest of the line after one blank, exactly as written.
    if (args.empty() || args.size() < 2) return error = "type needs the text to type", false;
    // This comes before any call of uncomment, so a '#' in the text is typed and starts no
    // comment. "type" followed by two blanks types one space.
    cmd.kind = ScriptCommand::type;
    cmd.text = std::string(args.substr(1));
    return true;
  }
  if (name == "key") {
    std::vector<std::string_view> w = words(args);
    // uncomment would cut this '#' as the start of a comment, so it is taken off first and put
    // back after. "key # # hash" leaves " # hash", which uncomments to a blank and no words, and
    // the insert then makes the one word "#".
    if (!w.empty() && w[0] == "#") {  // the '#' key itself
      w = words(uncomment(trim(args).substr(1)));
      w.insert(w.begin(), "#");
    } else {
      w = words(uncomment(args));
    }
    if (w.size() != 1) return error = "key needs one key: a character or a key name", false;
    // Only asks whether the name exists, so the Num Lock state passed does not matter. The command
    // keeps the name, and the keyboard word is worked out when the key arrives.
    if (!HeadlessBackend::key_word(w[0], false))
      return error = "no key named \"" + std::string(w[0]) + "\"", false;
    cmd.kind = ScriptCommand::key;
    cmd.text = std::string(w[0]);
    return true;
  }

  std::vector<std::string_view> w = words(uncomment(args));
  long a = 0, b = 0;
  // Reads the first two words as a pixel and leaves the word count above two to the caller,
  // because click may have a third word and move may not.
  auto point = [&](const char* what) {
    if (w.size() < 2 || !number(w[0], 0, SCREEN_W - 1, a) || !number(w[1], 0, SCREEN_H - 1, b)) {
      error = std::string(what) + " needs a screen pixel X Y (0..639, 0..479)";
      return false;
    }
    cmd.x = static_cast<int>(a);
    cmd.y = static_cast<int>(b);
    return true;
  };
  if (name == "move") {
    cmd.kind = ScriptCommand::move;
    if (!point("move")) return false;
    if (w.size() != 2) return error = "move takes only X Y", false;
    return true;
  }
  if (name == "click") {
    cmd.kind = ScriptCommand::click;
    if (!point("click")) return false;
    // Without a third word button_name is not called and cmd.button stays as it was built.
    if (w.size() > 3 || (w.size() == 3 && !button_name(w[2], cmd.button)))
      return error = "click takes X Y and an optional button, left or right", false;
    return true;
  }
  if (name == "down" || name == "up") {
    cmd.kind = name == "down" ? ScriptCommand::down : ScriptCommand::up;
    if (w.size() != 1 || !button_name(w[0], cmd.button))
      return error = std::string(name) + " needs a button, left or right", false;
    return true;
  }
  if (name == "wait") {
    if (w.size() != 1 || !number(w[0], 0, MAX_WAIT_MS, a))
      return error = "wait needs milliseconds, 0..86400000", false;
    cmd.kind = ScriptCommand::wait;
    cmd.ms = static_cast<uint32_t>(a);
    return true;
  }
  if (name == "screenshot" || name == "state") {
    // The arguments are not split into words here, so a file name may hold blanks: "state my
    // game.json # end" gives "my game.json".
    std::string_view file = trim(uncomment(args));
    if (file.empty()) return error = std::string(name) + " needs a file name", false;
    cmd.kind = name == "state" ? ScriptCommand::state : ScriptCommand::screenshot;
    cmd.text = std::string(file);
    return true;
  }
  // Command names are compared exactly, so "Key" is unknown although key names and buttons take
  // any case.
  error = "unknown command \"" + std::string(name) + "\"";
  return false;
}

// The backend of the run in progress, for the closing line when the program stops itself
// with exit() (a run-time error) instead of returning; and the files it ends with.
HeadlessBackend* running = nullptr;
// Set together with running and read by at_exit only while running is not null.
const RunFiles* running_files = nullptr;
const ScriptProgram* running_program = nullptr;

// Flushing stdout first keeps the program's own output ahead of this line when both streams go to
// the same place.
void print_virtual_time(const HeadlessBackend& hb) {
  std::fflush(stdout);
  std::fprintf(stderr, "virtual time: %.3f s\n", static_cast<double>(hb.now()) / 1000);
}

// Does the closing work when the program calls exit() and never returns to run_script. exit() does
// not unwind the stack, so the backend and files that live in run_script's frame are still there.
// After a normal return running is null and nothing is written twice.
void at_exit() {
  if (!running) return;
  end_run(*running_files, running_program->write_state);
  print_virtual_time(*running);
}

// The whole file; false when it cannot be opened or read (a folder opens but cannot be read).
bool read_file(const char* path, std::string& out) {
  // Binary mode leaves CR and LF as they are; parse_script sorts out the line ends.
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // The error flag has to be read before fclose, after which f is no longer valid. On failure out
  // may hold the part read so far.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// A command as a script line would give it, to name it in a message.
std::string describe(const ScriptCommand& c) {
  const auto pixel = [&] { return std::to_string(c.x) + " " + std::to_string(c.y); };
  const char* button = c.button == 2 ? "right" : "left";
  switch (c.kind) {
    case ScriptCommand::key: return "key " + c.text;
    case ScriptCommand::type: return "type " + c.text;
    case ScriptCommand::move: return "move " + pixel();
    case ScriptCommand::down: return std::string("down ") + button;
    case ScriptCommand::up: return std::string("up ") + button;
    // The left button is what click uses when none is named, so only the right one is written out.
    case ScriptCommand::click: return "click " + pixel() + (c.button == 2 ? " right" : "");
    case ScriptCommand::wait: return "wait " + std::to_string(c.ms);
    case ScriptCommand::screenshot: return "screenshot " + c.text;
    case ScriptCommand::state: return "state " + c.text;
  }
  // Reached only by a kind without a case above.
  return {};
}

// ", N script actions not taken effect, the first at FILE:LINE: COMMAND" for a run that
// ended early, so a stalled script shows where it stalled; empty when nothing is left.
std::string left_over(const HeadlessBackend& hb, const char* script,
                      const std::vector<ScriptCommand>& commands) {
  // Counts queued actions, not script lines: one type command queues a keystroke for each
  // character, and a click a move, a press and a release.
  const size_t n = hb.pending();
  if (!n) return {};
  // The text begins with a blank so that it can follow a sentence: " with 2 script actions not
  // taken effect, the first at demo.txt:7: key Enter".
  std::string out = " with " + std::to_string(n) + " script action" + (n == 1 ? "" : "s") +
                    " not taken effect, the first at " + script + ":";
  // The label is the script line queue_script set before it queued the action, so it leads back to
  // the command. If no command has that line, the message ends with the number.
  const int line = hb.first_pending_label();
  out += std::to_string(line);
  for (const ScriptCommand& c : commands)
    if (c.line == line) return out + ": " + describe(c);
  return out;
}

// check_command_line goes through this before run_script reads any option, so a new option needs
// its name in the list and its lines in the usage text as well as a branch in the loop or in
// take_run_option.
const ProgramOptions OPTIONS{
    "ridgefire-script",
    "usage: ridgefire-script [--seed N] [--dir DATADIR] [--out DIR] [--max-time S]\n"
    "                        [--record TAPE] [--final-state FILE] [--final-screenshot FILE]\n"
    "                        SCRIPT\n"
    "       ridgefire-script --replay TAPE [--at G.T] [--gif OUT.gif [--turns K] [--scale S]]\n"
    "                        [options] [SCRIPT]\n"
    "       ridgefire-script --resume TAPE [options] SCRIPT\n"
    "       ridgefire-script --host PORT --code CODE [--tank N]... [--wait-for N] [options] SCRIPT\n"
    "       ridgefire-script --join HOST:PORT --code CODE [--tank N]... [options] SCRIPT\n"
    "       ridgefire-script --host [PORT] --lobby HOST:PORT --invite-file FILE [--wait-for N]\n"
    "                        [options] SCRIPT\n"
    "       ridgefire-script --join CODE --lobby HOST:PORT [--tank N]... [--route R]\n"
    "                        [options] SCRIPT\n"
    "       ridgefire-script -h | --help | -V | --version\n"
    "Plays RIDGEFIRE without a window, from a script of keys, clicks and waits on a virtual\n"
    "clock, with screenshots and the game's state as JSON on request; see ridgefire-script(6).\n"
    "  --seed N                seed the random numbers with N (0..4294967295) instead of\n"
    "                          the clock\n"
    "  --dir DATADIR           read data.dat, pix.dat and intro.dat from DATADIR (default:\n"
    "                          where the game looks for them)\n"
    "  --out DIR               write the screenshot and state files of relative names into\n"
    "                          DIR\n"
    "  --max-time S            end a run after S seconds of virtual time, with exit code 3\n"
    "                          (default 86400)\n"
    "  --record TAPE           record the run on a tape\n"
    "  --replay TAPE           play the tape's input instead of a script's (the script may\n"
    "                          hold only wait, screenshot and state); exit code 4 when the\n"
    "                          tape cannot be played or parts from the game\n"
    "  --at G.T                with --replay: end the run at the start of game G's turn T\n"
    "                          (G alone: its first turn), the closing files written there\n"
    "  --gif OUT.gif           with --replay: write the turns from --at's (or the first)\n"
    "                          as an animated GIF at the game's pace\n"
    "  --turns K               with --gif: that many turns (default 1)\n"
    "  --scale S               with --gif: every pixel S by S (default 1, at most 4)\n"
    "  --resume TAPE           play the tape to its end, then the script from there on,\n"
    "                          recording on to the same tape\n"
    "  --final-state FILE      write the game's state as JSON when the run ends\n"
    "  --final-screenshot FILE save the screen as a PNG when the run ends\n"
    "  --host PORT             host a network match on PORT (0: any free one); the script\n"
    "                          plays the host's seat\n"
    "  --wait-for N            the host waits (60 s at most) for N seats before it starts\n"
    "  --join HOST:PORT        join the network match there; the script plays this seat's\n"
    "                          tanks; exit code 6 when it cannot join\n"
    "  --code CODE             the join code: the one the host's joiners give, or the\n"
    "                          host's that a joiner gives\n"
    "  --tank N                with --join, play tank N (once for each tank); without it\n"
    "                          the seat watches; with --host, a tank no joiner may claim\n"
    "                          (default 1; --tank 0: none)\n"
    "  --lobby HOST:PORT       host a room on the lobby there, or join one by its invite\n"
    "                          code (--join CODE); ws:// or wss:// for the lobby's address\n"
    "  --invite-file FILE      the host writes the room's invite code to FILE once it is open\n"
    "  --route R               the joiner reaches its host by this way alone: direct, punch\n"
    "                          (through both routers) or relay (the lobby's)\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and exit\n",
    {"--seed", "--dir", "--out", "--max-time", "--record", "--replay", "--resume",
     "--final-state", "--final-screenshot", "--at", "--gif", "--turns", "--scale", "--host", "--join", "--code", "--tank", "--wait-for",
     "--lobby", "--invite-file", "--route"},
    {}, true};

// These options are not read here: run_script collects them with their values and hands them to
// the program's seat.open.
bool seat_option(std::string_view a) {
  return a == "--host" || a == "--join" || a == "--code" || a == "--tank" || a == "--wait-for" || a == "--lobby" ||
         a == "--invite-file" || a == "--route";
}

}  // namespace

// Stops at the first bad line and then gives its number and message but no commands, so a script
// runs as a whole or not at all. Lines count from 1.
ScriptParse parse_script(std::string_view text) {
  ScriptParse out;
  // A byte-order mark, as some editors put at the start of a UTF-8 file, is no command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  // The test for 0 makes even an empty text pass once through the loop. A final line end adds no
  // further line, since the text is empty by then.
  while (!text.empty() || number == 0) {
    // Lines end in LF, CR LF or a lone CR, whatever system wrote the script.
    const size_t eol = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, eol);
    // For "key a\r\nkey b" eol is 5 and next is 6; the LF found there moves next to 7, so CR LF
    // ends one line and not two. Without a line end the rest of the text is the last line.
    size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
    if (eol != std::string_view::npos && text[eol] == '\r' && next < text.size() &&
        text[next] == '\n')
      ++next;
    text.remove_prefix(next);
    ++number;
    // Texts from the script are later passed on as C strings, which would end early at a NUL.
    if (line.find('\0') != std::string_view::npos) {
      out.error_line = number;
      out.error = "a NUL byte";
      out.commands.clear();  // a script that does not parse gives no commands at all
      return out;
    }
    ScriptCommand cmd;
    std::string error;
    // There are three outcomes: true for a command, false with an empty error for a line to skip,
    // and false with a message for a line that ends the parse.
    if (parse_line(line, cmd, error)) {
      cmd.line = number;
      out.commands.push_back(std::move(cmd));
    } else if (!error.empty()) {
      out.error_line = number;
      out.error = error;
      out.commands.clear();
      return out;
    }
  }
  return out;
}

// Only fills the backend's queue; the actions take effect later, while the program polls. No gaps
// are given, so the backend's default of 20 ms holds, or the time of a wait just before.
void queue_script(HeadlessBackend& hb, const std::vector<ScriptCommand>& commands,
                  const std::function<bool(const std::string&)>& write_state,
                  const std::string& out_dir) {
  // The path operator drops out_dir when file is absolute: with "out", "a.png" becomes "out/a.png"
  // but "/tmp/a.png" stays as it is.
  const auto output = [&](const std::string& file) {
    return out_dir.empty() ? file : (std::filesystem::path(out_dir) / file).string();
  };
  for (const ScriptCommand& c : commands) {
    // Has to come before the command is queued, because an action carries the label in force at
    // that moment; left_over finds the script line by it.
    hb.set_label(c.line);
    switch (c.kind) {
      case ScriptCommand::key: hb.key(c.text); break;
      case ScriptCommand::type: hb.type(c.text); break;
      case ScriptCommand::move: hb.move(c.x, c.y); break;
      case ScriptCommand::down: hb.down(c.button); break;
      case ScriptCommand::up: hb.up(c.button); break;
      case ScriptCommand::click: hb.click(c.x, c.y, c.button); break;
      case ScriptCommand::wait: hb.wait(c.ms); break;
      case ScriptCommand::screenshot:
        // Settled, so the picture is taken in its turn after the keys before it, and only once the
        // program waits again. The file name is held by value because the call runs after this
        // function has returned.
        hb.call([file = output(c.text)] { save_png(file); }, true);
        break;
      case ScriptCommand::state:
        // write_state is copied for the same reason as the name. An empty one makes the command do
        // nothing, and a failed write is reported while the run goes on.
        hb.call([file = output(c.text), write_state] {
          if (write_state && !write_state(file))
            std::fprintf(stderr, "ridgefire-script: could not write %s\n", file.c_str());
        }, true);
        break;
    }
  }
}

// Checks the options, the script and the output folder before a backend exists, then installs one,
// opens the seat if asked, runs the program and closes up. It returns 2 for a refused start, 3 at
// the time limit, 1 when the program throws a std::exception, and otherwise mostly the program's
// own code.
int run_script(int argc, const char* const* argv, const ScriptProgram& program) {
  const char* script = nullptr;
  const char* dir = nullptr;
  const char* out = nullptr;
  // A run refused before it starts took no virtual time; the closing line says so too.
  auto refuse = [] {
    std::fprintf(stderr, "virtual time: 0.000 s\n");
    return 2;
  };
  // Help, version and options it does not know are the same for every program.
  if (const int code = check_command_line(argc, argv, OPTIONS); code >= 0)
    return code == 0 ? 0 : refuse();
  // A flag of its own, because 0 is a seed one may ask for.
  bool seeded = false;
  uint32_t seed = 0;
  RunFiles files;
  std::vector<std::string> seat;
  double max_time = DEFAULT_MAX_TIME_S;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--seed" && has_value) {
      long v;
      if (!number(argv[++i], 0, UINT32_MAX, v)) {
        std::fprintf(stderr, "ridgefire-script: --seed needs a number 0..4294967295\n");
        return refuse();
      }
      seeded = true;
      seed = static_cast<uint32_t>(v);
    } else if (a == "--dir" && has_value) {
      dir = argv[++i];
      if (const std::string why = data_dir_fault(dir); !why.empty()) {
        std::fprintf(stderr, "ridgefire-script: --dir %s: %s\n", dir, why.c_str());
        return refuse();
      }
    } else if (a == "--out" && has_value) {
      out = argv[++i];
    } else if (a == "--max-time" && has_value) {
      char* end = nullptr;
      errno = 0;
      max_time = std::strtod(argv[++i], &end);
      // Written as !(max_time > 0) so that NaN is refused too. An empty value reads as 0 and fails
      // the same test. The upper bound keeps the later product in range: 1e12 s is 1e15 ms, which
      // fits a 64-bit integer.
      if (errno || *end || !(max_time > 0) || max_time > 1e12) {
        std::fprintf(stderr, "ridgefire-script: --max-time needs a positive number of seconds\n");
        return refuse();
      }
    } else if (take_run_option(argc, argv, i, files)) {
      continue;
    } else if (a == "--host" && (!has_value || argv[i + 1][0] == '-')) {
      seat.push_back(argv[i]);  // a host through a lobby needs no port of its own
    } else if (seat_option(a) && has_value) {
      // Option and value go in as two entries, in the order given, while a --host without a port
      // goes in alone.
      seat.push_back(argv[i]);
      seat.push_back(argv[++i]);
    } else if (!script) {
      script = argv[i];
    } else {
      std::fputs(OPTIONS.usage, stderr);
      return refuse();
    }
  }
  // A played tape can do without a script; text then stays empty and parses to no commands.
  if (!script && !files.tape_played()) {
    std::fputs(OPTIONS.usage, stderr);
    return refuse();
  }

  std::string text;
  if (script && !read_file(script, text)) {
    std::fprintf(stderr, "ridgefire-script: cannot read %s\n", script);
    return refuse();
  }
  ScriptParse parsed = parse_script(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s:%d: %s\n", script, parsed.error_line, parsed.error.c_str());
    return refuse();
  }
  if (!seat.empty() && !program.seat.open) {
    std::fprintf(stderr, "ridgefire-script: this program plays no network match\n");
    return refuse();
  }
  // With a seat this check waits until seat.open has had its hands on files, and is made below
  // instead.
  if (seat.empty() && !run_options_agree(files, seeded, script, parsed.commands)) return refuse();

  if (out) {
    // create_directories also returns false when the folder is already there, so its result says
    // little and is_directory decides. The error code keeps both calls from throwing.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
      std::fprintf(stderr, "ridgefire-script: cannot make the folder %s\n", out);
      return refuse();
    }
  }

  // Lives in this frame while set_backend holds a pointer to it, so each way out from here on has
  // to set the backend to null first.
  HeadlessBackend hb;
  hb.set_idle_end(IDLE_END_MS);
  // At least a millisecond: a limit of 0 would switch the limit off.
  hb.set_time_limit(std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(max_time * 1000))));
  set_backend(&hb);
  reset_platform();
  set_data_dir(dir ? dir : "");
  if (seeded) hb.set_seed(seed);
  files.out = out ? out : "";
  // A network seat opens where the data files are known (the handshake compares them).
  const auto stop = [&](int bad) {
    // Every refusal after the backend is installed goes through here, since refuse would leave the
    // pointer to hb and an open seat behind.
    if (!seat.empty()) program.seat.close(bad);
    set_backend(nullptr);
    std::fprintf(stderr, "virtual time: 0.000 s\n");
    return bad;
  };
  if (!seat.empty()) {
    // A negative result means go on; 0 or more is the exit code to stop with. start_run and
    // seat.start follow the same rule.
    if (const int bad = program.seat.open(seat, files); bad >= 0) return stop(bad);
    if (!run_options_agree(files, seeded, script, parsed.commands)) return stop(2);
  }
  if (const int bad = start_run(files, hb, parsed.commands, program.write_state); bad >= 0)
    return stop(bad);
  if (!seat.empty())
    if (const int bad = program.seat.start(); bad >= 0) {
      // start_run has already succeeded at this point, so the tape is stopped before the run is
      // given up.
      tape::stop();
      return stop(bad);
    }

  int code = 0;
  std::fflush(stdout);
  // Being static, the handler is registered once in a process however often run_script is called;
  // it finds the current run through running.
  static const bool registered = std::atexit(at_exit) == 0;
  (void)registered;
  // From here an exit() in the program gets its closing work from at_exit, so this comes only
  // after the start can no longer be refused.
  running = &hb;
  running_files = &files;
  running_program = &program;
  // RunAborted has no base class, so the std::exception handler would not catch it and it needs
  // one of its own. It leaves code at 0, and the limits checked below then decide the result.
  try {
    code = program.main();
  } catch (const tape::TapeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    code = tape::EXIT_BAD_TAPE;
  } catch (const RunAborted&) {
    // an ended program that went on after its quit request
  } catch (const QuitRequest&) {
    // the program let its quit request through; the run ended all the same
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ridgefire-script: the program failed: %s\n", e.what());
    tape_crash_note();
    code = 1;
  }
  std::fflush(stdout);
  // Taken before the backend is let go, for the two messages below that name unfinished actions.
  const std::string left = left_over(hb, script, parsed.commands);
  // An idle end comes only when nothing is pending, so this message has no use for left. The code
  // set here, like the 3 below, replaces whatever the try block gave.
  if (hb.run_end() == RunEnd::idle) {
    std::fprintf(stderr, "ridgefire-script: the script is done and the program waited %u s; "
                         "ended it\n", IDLE_END_MS / 1000);
    code = 0;
  } else if (hb.run_end() == RunEnd::time_limit) {
    std::fprintf(stderr, "ridgefire-script: stopped at the time limit of %g s%s\n", max_time,
                 left.c_str());
    code = 3;
  } else if (!left.empty()) {
    // The program came to its end before the script did. That is only reported; the exit code
    // stays the program's own.
    std::fprintf(stderr, "ridgefire-script: the program ended%s\n", left.c_str());
  }
  if (!seat.empty()) program.seat.close(code);
  end_run(files, program.write_state);
  // Makes at_exit do nothing later, when hb and files are gone and their closing work is done.
  running = nullptr;
  print_virtual_time(hb);
  set_backend(nullptr);
  return code;
}

}  // namespace rf
