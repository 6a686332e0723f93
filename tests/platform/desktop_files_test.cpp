// Where an installed or moved game finds its data, and the window geometry
// and gamepad setting it keeps between runs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/data_dir.h"
#include "platform/settings.h"
#include "platform/window_state.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;

// Truncates an existing file, so repeated calls replace the contents. The temporary stream closes
// at the end of its statement, so the text is on file before a loader opens it.
void touch(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(DataDir, FoundInTheInstalledLayoutTheBuildTreeOrWhereTheEnvironmentSays) {
  test::TempDir t;
  const fs::path installed = t.path() / "inst", build = t.path() / "build";
  touch(installed / "share/orbitkick/fonts.ini");
  touch(build / "data/fonts.ini");
  fs::create_directories(installed / "bin");
  // Relative to the folder of the executable: inst/bin plus this gives inst/share/orbitkick. Paths
  // compare by their text, so the result must come back without the "..".
  const fs::path rel = "../share/orbitkick";
  struct Case {
    const char* what;
    std::string env;
    fs::path exe;
    fs::path want;
    bool found;
  } cases[] = {
      {"installed", "", installed / "bin", installed / "share/orbitkick", true},
      {"build tree", "", build, build / "data", true},
      {"override wins", (build / "data").string(), installed / "bin", build / "data", true},
      {"override taken as given", (t.path() / "nowhere").string(), build, t.path() / "nowhere",
       false},
      {"nothing beside the exe", "", t.path() / "elsewhere", t.path() / "share/orbitkick", false},
  };
  for (const Case& c : cases) {
    const DataDir d = find_data_dir(c.env, c.exe, rel);
    EXPECT_EQ(d.dir, c.want) << c.what;
    EXPECT_EQ(d.found, c.found) << c.what;
    EXPECT_FALSE(d.tried.empty()) << c.what;
  }
}

TEST(DataDir, ThisExecutableIsFound) {
  EXPECT_TRUE(fs::is_directory(executable_dir()));
}

TEST(WindowGeometry, KeptBetweenRunsAndSaneWhenTheFileIsNot) {
  test::TempDir t;
  // The geometry file sits beside the settings file: only the last part of the path changes.
  const fs::path f = window_geometry_file(t.path() / "cfg/orbitkick.ini");
  EXPECT_EQ(f, t.path() / "cfg/window.ini");

  const WindowGeometry fresh = load_window_geometry(f);  // missing file
  EXPECT_EQ(fresh.w, 1280);
  EXPECT_FALSE(fresh.x.has_value());

  WindowGeometry g;
  g.w = 1000;
  g.h = 600;
  g.x = -1200;  // a monitor left of the main one
  g.y = 40;
  g.fullscreen = true;
  ASSERT_TRUE(save_window_geometry(f, g));  // creates the folder
  const WindowGeometry back = load_window_geometry(f);
  EXPECT_EQ(back.w, 1000);
  EXPECT_EQ(back.h, 600);
  EXPECT_EQ(back.x, -1200);
  EXPECT_EQ(back.y, 40);
  EXPECT_TRUE(back.fullscreen);

  // A width that is a number but out of range resets both sizes, so 99999 x 600 gives 1280 x 720.
  // A width that is no number falls back alone, so abc x 600 gives 1280 x 600. The position is
  // judged apart from the size: x=5, y=5 survives a zero size, while x=9999999 is dropped and 800
  // x 500 stays.
  struct Bad {
    const char* text;
    int w, h;
    bool has_pos;
  } bad[] = {
      {"[window]\nwidth=0\nheight=0\nx=5\ny=5\n", 1280, 720, true},
      {"[window]\nwidth=99999\nheight=600\n", 1280, 720, false},
      {"[window]\nwidth=abc\nheight=600\nx=1\n", 1280, 600, false},  // half a position
      {"[window]\nwidth=800\nheight=500\nx=9999999\ny=0\n", 800, 500, false},
      {"\x01\x02garbage", 1280, 720, false},
  };
  for (const Bad& b : bad) {
    touch(f, b.text);
    const WindowGeometry w = load_window_geometry(f);
    EXPECT_EQ(w.w, b.w) << b.text;
    EXPECT_EQ(w.h, b.h) << b.text;
    EXPECT_EQ(w.x.has_value(), b.has_pos) << b.text;
    EXPECT_FALSE(w.fullscreen) << b.text;
  }
}

TEST(Settings, StickDeadZoneIsReadOnlyInRange) {
  test::TempDir t;
  const fs::path f = t.path() / "orbitkick.ini";
  // Both ends of the range, 0 and 0.9, are accepted. Anything outside it, or not a number, gives
  // the default of 0.25 and is not clamped: 0.95 does not become 0.9.
  struct Case {
    const char* value;
    double want;
  } cases[] = {{"0.1", 0.1},   {"0", 0},      {"0.9", 0.9},  {"0.95", 0.25},
               {"-0.1", 0.25}, {"nan", 0.25}, {"wide", 0.25}};
  for (const Case& c : cases) {
    // Without this reset, the 0.95 row could see the 0.9 left by the row before it.
    settings() = Settings{};
    touch(f, std::string("[gamepad]\ndead_zone=") + c.value + "\n");
    // A value out of range is not a load error; it is replaced quietly.
    ASSERT_EQ(load_settings(f, true).error, "");
    EXPECT_DOUBLE_EQ(settings().pad_dead_zone, c.want) << c.value;
  }
  // Leaves defaults for later tests in the same process.
  settings() = Settings{};
}

}  // namespace
}  // namespace ok
