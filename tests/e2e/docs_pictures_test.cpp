// docs_pictures_test.cpp -- every picture in docs/ is what its command makes today: the game's
// screens by their scripts (docs/NAME-screenshot.txt, its seed in its opening comment), the
// sheet of every picture (art.png) by mkassets. A picture that no command makes fails too.
//
// After a change that alters what a picture shows, make them again from the build directory:
//   RF_UPDATE_PICTURES=1 ./tests/test_e2e --gtest_filter='Docs*'
// and look at them before committing.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path DOCS = fs::path(RF_SOURCE_DIR) / "docs";

// The names of the tracked pictures, docs/NAME.png, and of the scripts that make pictures.
std::vector<std::string> names(const std::string& ending) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(DOCS)) {
    const std::string f = e.path().filename().string();
    if (f.size() > ending.size() && f.ends_with(ending))
      out.push_back(f.substr(0, f.size() - ending.size()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The command that makes NAME.png inside dir; empty when there is none.
std::string command_for(const std::string& name, const fs::path& dir) {
  if (name == "art")
    return quoted(RF_MKASSETS) + " " + quoted(fs::path(RF_SOURCE_DIR) / "assets") + " " +
           quoted(dir) + " --sheet " + quoted(dir / "art.png");
  const fs::path script = DOCS / (name + "-screenshot.txt");
  std::ifstream in(script);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch seed;
  const std::string s = text.str();
  if (!std::regex_search(s, seed, std::regex("ridgefire-script --seed ([0-9]+)"))) return "";
  return quoted(RF_SCRIPT_RUNNER) + " --seed " + seed[1].str() + " --dir " +
         quoted(RF_BINARY_DIR) + " --out " + quoted(dir) + " " + quoted(script);
}

// The picture's pixels as RGB bytes; empty when it cannot be read.
std::vector<uint8_t> pixels(const fs::path& file, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return rgb;
}

class Docs : public testing::TestWithParam<std::string> {
protected:
  fs::path dir = fs::temp_directory_path() / ("rf_docs_" + std::to_string(::getpid()) + "_" +
                                              GetParam());
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(Docs, PictureIsWhatItsCommandMakes) {
  const std::string name = GetParam();
  const std::string cmd = command_for(name, dir);
  ASSERT_FALSE(cmd.empty()) << "docs/" << name << ".png: no command makes it; write "
                            << "docs/" << name << "-screenshot.txt with its seed";
  fs::create_directories(dir);
  const int status = std::system((cmd + " >" + quoted(dir / "log.txt") + " 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  const fs::path made = dir / (name + ".png"), tracked = DOCS / (name + ".png");
  if (std::getenv("RF_UPDATE_PICTURES"))
    fs::copy_file(made, tracked, fs::copy_options::overwrite_existing);

  int w = 0, h = 0, tw = 0, th = 0;
  const std::vector<uint8_t> now = pixels(made, w, h), then = pixels(tracked, tw, th);
  ASSERT_FALSE(now.empty()) << cmd << " made no picture " << made;
  ASSERT_FALSE(then.empty()) << tracked;
  ASSERT_EQ(std::make_pair(w, h), std::make_pair(tw, th));
  int differ = 0;
  for (size_t i = 0; i < now.size(); i += 3)
    differ += !std::equal(&now[i], &now[i] + 3, &then[i]);
  EXPECT_EQ(differ, 0) << "docs/" << name << ".png is not what its command makes today:\n  "
                       << cmd << "\nmake it again with RF_UPDATE_PICTURES=1 (see this test)";
}

INSTANTIATE_TEST_SUITE_P(Tracked, Docs, testing::ValuesIn(names(".png")),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// A script of a picture that is not tracked is left over from one taken out.
TEST(DocsScripts, EveryScreenshotScriptHasItsPicture) {
  for (const std::string& name : names("-screenshot.txt"))
    EXPECT_TRUE(fs::exists(DOCS / (name + ".png"))) << "docs/" << name << "-screenshot.txt";
}

}  // namespace
