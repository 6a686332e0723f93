// Deployment settings the program needs but does not fix: server addresses,
// ad identifiers and page addresses, read from the settings file. A file that
// cannot be read as settings is said out loud, in one line, and the defaults
// are used; keys the game does not know are named.
#pragma once

#include <cstddef>
#include <cstdint>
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

/// A settings file is a few lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

/// What reading the text of a settings file gave.
struct SettingsRead {
  /// The text was settings and its values went into the record.
  bool taken = false;
  /// What the player should hear, without the file's name: what was wrong
  /// when not taken, the unknown keys when taken; empty when all was well.
  std::string note;
};
/// Reads the text of a settings file into `s`: "[section]" lines, "key =
/// value" lines, blank lines and ';' or '#' comments, in UTF-8. `s` is left
/// as it was unless the whole text reads as settings.
SettingsRead read_settings(std::span<const std::uint8_t> text, Settings& s);

/// What loading the settings file gave.
struct SettingsLoad {
  /// The run cannot go on (a file named on the command line is missing).
  std::string error;
  /// One line naming the file and what was wrong with it; empty when fine.
  std::string warning;
};
/// Loads `file` into settings(). A missing file keeps the defaults, unless
/// `named` (it was given on the command line): then that is the error. A
/// file that cannot be read as settings keeps the defaults with a warning.
SettingsLoad load_settings(const std::filesystem::path& file, bool named);

/// $XDG_CONFIG_HOME/orbitkick/orbitkick.ini (unset or empty: ~/.config).
std::filesystem::path default_config_file();
/// $XDG_DATA_HOME/orbitkick (unset or empty: ~/.local/share).
std::filesystem::path default_save_dir();

}  // namespace ok
