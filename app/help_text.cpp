/*
 * Builds the text that the command line's help prints after the options: controls, file locations,
 * then the settings keys. The first two parts are fixed text around the paths passed in, while the
 * keys come from the settings table, so a key added there appears here by itself. app_main calls
 * this before it parses the arguments, so the help shows the default paths even when --save-dir or
 * --config is given.
 */
#include "app/help_text.h"

#include "platform/settings.h"
#include "platform/window_state.h"

namespace ok {

std::string help_footer(const std::filesystem::path& save_dir,
                        const std::filesystem::path& settings_file) {
  // The window file's path is derived from the settings file's, so the two lines agree.
  std::string t =
      "\nControls:\n"
      "  W A S D or arrow keys   steer the planet\n"
      "  F                       hold to charge the shot, release to fire\n"
      "  U                       scoreboard\n"
      "  M, Escape, Pause        pause the match\n"
      "  Escape, Backspace       back\n"
      "  Tab, arrow keys         move the focus in menus; Enter or Space activates it\n"
      "  F11                     full screen\n"
      "  F3                      frame times: frame, logic, draw, skipped frames\n"
      "  R                       on the result screen: watch the match again\n"
      "  Mouse                   a finger on the on-screen joystick, shot button and menus\n"
      "  Gamepad                 left stick steers, A or right trigger charges and fires,\n"
      "                          Start pauses, B back, Y scoreboard; D-pad or stick moves\n"
      "                          the menu focus and A activates; text entries get an\n"
      "                          on-screen keyboard; X watches the match again\n"
      "\nFiles:\n"
      "  save folder     " +
      save_dir.string() +
      "  (--save-dir; $XDG_DATA_HOME/orbitkick)\n"
      "  settings file   " +
      settings_file.string() +
      "  (--config; $XDG_CONFIG_HOME/orbitkick/orbitkick.ini)\n"
      "  window          " +
      window_geometry_file(settings_file).string() +
      "  (size, position, full screen)\n"
      "  game data       $ORBITKICK_ASSETS, else found beside the executable\n"
      "\nSettings file keys ([section] key):\n";
  for (const SettingKey& k : setting_keys()) {
    std::string name = std::string("  [") + k.section + "] " + k.key;
    // Pads short names so the meanings line up: "  [display] renderer" has 20 characters and gets
    // six spaces. The size check matters because resize would cut a longer name.
    if (name.size() < 26) name.resize(26, ' ');
    t += name + k.meaning + "\n";
  }
  return t;
}

}  // namespace ok
