#pragma once
// A fresh folder per test under the build tree, for tests that write sound files and manifests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wav_bytes.h"

namespace ds::test {

class SoundFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(DS_TEST_BINARY_DIR) / "audio_test_files" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // Writes `bytes` to `name` in the folder (replacing it) and returns its path.
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    return Write(name, Bytes(text.begin(), text.end()));
  }

  std::filesystem::path dir_;
};

}  // namespace ds::test
