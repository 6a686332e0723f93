#include "platform/settings.h"

#include <cstdlib>
#include <system_error>

#include "platform/context.h"
#include "platform/files.h"

namespace ok {
namespace {

std::filesystem::path xdg_dir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && *v) return v;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback;
}

constexpr SettingKey kKeys[] = {
    {"servers", "time", "base address of the time server", &Settings::time_server},
    {"servers", "coupon", "base address of the coupon server", &Settings::coupon_server},
    {"servers", "cloud", "base address of the cloud save slot", &Settings::cloud_server},
    {"cloud", "token", "account token of the cloud slot (keep the file private)",
     &Settings::cloud_token},
    {"ads", "unit_id", "interstitial ad unit", &Settings::ad_unit_id},
    {"ads", "test_device", "device that gets test ads", &Settings::ad_test_device},
    {"pages", "store", "store page of the review question", &Settings::store_url},
    {"pages", "social", "community page of the credits", &Settings::social_url},
    {"gamepad", "dead_zone", "stick travel read as rest, 0 to 0.9 (default 0.25)", nullptr},
    {"display", "renderer",
     "auto (default), accelerated or software: how the window is drawn; auto takes "
     "SDL's software renderer where OpenGL would only be a software rasteriser",
     &Settings::renderer},
};

constexpr double kMaxDeadZone = 0.9;

}  // namespace

std::span<const SettingKey> setting_keys() {
  return kKeys;
}

Settings& settings() {
  return Context::current().get<Settings>();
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
  for (const SettingKey& k : kKeys)
    if (k.text) s.*k.text = ini->get_string(k.section, k.key, s.*k.text);
  // A dead zone out of range would leave the stick dead or never at rest.
  const double dz = ini->get_real("gamepad", "dead_zone", s.pad_dead_zone);
  if (dz >= 0 && dz <= kMaxDeadZone) s.pad_dead_zone = dz;
  return true;
}

}  // namespace ok
