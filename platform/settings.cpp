#include "platform/settings.h"

#include <cstdlib>
#include <system_error>

#include "platform/files.h"

namespace ok {
namespace {

std::filesystem::path xdg_dir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v) return v;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback;
}

}  // namespace

Settings& settings() {
  static Settings s;
  return s;
}

std::filesystem::path default_config_file() {
  return xdg_dir("XDG_CONFIG_HOME", ".config") / "orbitkick" / "orbitkick.ini";
}

std::filesystem::path default_save_dir() {
  return xdg_dir("XDG_DATA_HOME", ".local/share") / "orbitkick";
}

bool load_settings(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  auto ini = Ini::load(file);
  if (!ini) {
    if (error) *error = "cannot read settings file " + file.string();
    return false;
  }
  Settings& s = settings();
  s.time_server = ini->get_string("servers", "time", s.time_server);
  s.coupon_server = ini->get_string("servers", "coupon", s.coupon_server);
  s.cloud_server = ini->get_string("servers", "cloud", s.cloud_server);
  s.cloud_token = ini->get_string("cloud", "token", s.cloud_token);
  s.ad_unit_id = ini->get_string("ads", "unit_id", s.ad_unit_id);
  s.ad_test_device = ini->get_string("ads", "test_device", s.ad_test_device);
  s.store_url = ini->get_string("pages", "store", s.store_url);
  s.social_url = ini->get_string("pages", "social", s.social_url);
  return true;
}

}  // namespace ok
