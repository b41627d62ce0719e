// scratch_data.h -- a data directory of the test's own, emptied before and removed after it,
// and the program's stops turned into a Stopped exception the test can catch.
#pragma once
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <gtest/gtest.h>
#include "archive.h"
#include "dos.h"

namespace rf {

struct Stopped {
  int code;
  std::string message;
};

[[noreturn]] inline void throw_stop(int code, const std::string& message) {
  throw Stopped{code, message};
}

// Wraps a fixture: after its SetUp the data files are looked for in `dir`.
template <class Base>
class WithScratchData : public Base {
protected:
  std::filesystem::path dir;

  void SetUp() override {
    Base::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "rf_" + std::string(info->test_suite_name()) + "_" +
                       std::to_string(::getpid()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    set_data_dir(dir.string());
    set_stop_hook(throw_stop);
  }
  void TearDown() override {
    set_stop_hook(nullptr);
    Base::TearDown();
    std::filesystem::remove_all(dir);
  }

  void write(const std::string& name, std::string_view text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  void write(const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

}  // namespace rf
