// A fresh save directory and game state record per test, with the save
// failure reporter and the analytics hook recording what they were given.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/files.h"
#include "state/game_state.h"
#include "state/hooks.h"
#include "state/save_group.h"

namespace ok::test {

class TempSaveDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ok-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    reports.clear();
    properties.clear();
    open_run();
  }

  /// Starts the next run on the same folder, as the program does: a fresh
  /// game context (record, save session, files layer, hooks) with the folder
  /// opened again. What was reported so far stays in `reports`.
  void new_run() {
    context_.reset();
    context_.emplace();
    open_run();
  }

  void TearDown() override {
    files::testing::reset();
    set_save_failure_reporter(nullptr);
    set_user_property_hook(nullptr);
    set_options_applier(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path path(std::string_view name) const { return dir_ / std::string(name); }

  std::vector<std::uint8_t> bytes(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void put(std::string_view name, const std::vector<std::uint8_t>& data) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }

  void put_text(std::string_view name, std::string_view text) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }

  /// Names in the save directory, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void open_run() {
    std::string error;
    ASSERT_TRUE(files::init_save_dir(dir_, &error)) << error;
    set_save_failure_reporter([this](std::string_view text) { reports.emplace_back(text); });
    set_user_property_hook([this](std::string_view name, std::string_view value) {
      properties.emplace_back(std::string(name), std::string(value));
    });
  }

  std::optional<Context> context_{std::in_place};  // a fresh game state and hooks per run
  std::filesystem::path dir_;
  std::vector<std::string> reports;
  std::vector<std::pair<std::string, std::string>> properties;
};

}  // namespace ok::test
