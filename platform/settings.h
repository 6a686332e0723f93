// Deployment settings the program needs but does not fix: server addresses,
// ad identifiers and page addresses, read from the settings file.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace ok {

struct Settings {
  std::string time_server = "http://127.0.0.1:8470";
  std::string coupon_server = "http://127.0.0.1:8470";
  std::string cloud_server = "http://127.0.0.1:8470";
  /// The account token of the cloud slot ([cloud] token). A secret: kept in
  /// memory for the cloud requests only, never logged or shown.
  std::string cloud_token;
  std::string ad_unit_id = "orbitkick-house-interstitial";
  std::string ad_test_device = "orbitkick-desktop";
  std::string store_url = "https://orbitkick.example/store";
  std::string social_url = "https://orbitkick.example/community";
  /// Stick travel (0..0.9 of full) that counts as the stick at rest ([gamepad] dead_zone).
  double pad_dead_zone = 0.25;
  /// How the window is drawn ([display] renderer): auto, accelerated or software.
  std::string renderer = "auto";
};

/// One key of the settings file, for the reader and for --help.
struct SettingKey {
  const char* section;
  const char* key;
  const char* meaning;
  std::string Settings::*text;  ///< the text field it fills, or null for a number
};

/// Every key the settings file knows, in the order --help lists them.
std::span<const SettingKey> setting_keys();

/// The settings of this run.
Settings& settings();

/// Reads the settings file; a missing file keeps the defaults. False (with
/// `error` set) when the file exists but cannot be read.
bool load_settings(const std::filesystem::path& file, std::string* error);

/// $XDG_CONFIG_HOME/orbitkick/orbitkick.ini (unset or empty: ~/.config).
std::filesystem::path default_config_file();
/// $XDG_DATA_HOME/orbitkick (unset or empty: ~/.local/share).
std::filesystem::path default_save_dir();

}  // namespace ok
