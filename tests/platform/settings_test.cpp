// The settings file through the real loader: files that are not settings are
// named in one warning line and change nothing, unknown keys are named, and a
// file named on the command line must exist.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace ok {
namespace {

// Runs load_settings on files and paths in a temporary directory, then checks the SettingsLoad it
// returns and the shared settings() it fills. Each test walks a table: the first varies the bytes
// of one file, the second varies the path and the flag that says it was named. Error and warning
// are separate strings, and an empty one means nothing to report. The first test leaves settings()
// at its defaults for whatever runs after it.
constexpr std::string_view kCustomTime = "http://127.0.0.1:9001";

void write(const std::filesystem::path& p, const std::string& bytes) {
  // Binary mode keeps \r\n and lone \r bytes as given. The temporary stream closes at the end of
  // the statement, so the bytes are written out before the loader opens the file.
  std::ofstream(p, std::ios::binary) << bytes;
}

TEST(SettingsFile, EachKindOfBrokenFileIsOneWarningAndTheDefaults) {
  test::TempDir t;
  const Settings defaults;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;  // part of the warning; empty: no warning
    std::string_view time;
    std::string_view social;
  } cases[] = {
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "NUL byte on line 3",
       defaults.time_server, defaults.social_url},
      {"random text", "It was a dark and stormy night.\nThe end.\n",
       "line 1 is not a [section] or key = value line", defaults.time_server, defaults.social_url},
      {"good lines before a bad one", "[servers]\ntime=" + std::string(kCustomTime) + "\noops\n",
       "line 3 is not a [section] or key = value line", defaults.time_server, defaults.social_url},
      {"not UTF-8", "[pages]\nsocial=https://caf\xe9.example/\n", "not UTF-8 text (line 2)",
       defaults.time_server, defaults.social_url},
      {"NUL bytes", "[servers]\ntime=" + std::string(kCustomTime) + std::string("\0\0\n", 3),
       "NUL byte on line 2", defaults.time_server, defaults.social_url},
      {"terminal colours", "[servers]\n\x1b[31mtime=http://127.0.0.1:1\n", "control byte 0x1B",
       defaults.time_server, defaults.social_url},
      {"old line ends", "[servers]\rtime=http://127.0.0.1:1\r", "control byte 0x0D on line 1",
       defaults.time_server, defaults.social_url},
      {"broken section", "[servers\ntime=http://127.0.0.1:1\n",
       "line 1 is not a section name in brackets", defaults.time_server, defaults.social_url},
      {"20 MB", std::string(20u << 20, 'x'), "20971520 bytes, too large", defaults.time_server,
       defaults.social_url},
      {"unknown key", "[servers]\ntme=http://127.0.0.1:1\ntime=" + std::string(kCustomTime) + "\n",
       "unknown key [servers] tme (line 2) ignored", kCustomTime, defaults.social_url},
      {"many unknown keys", "a=1\nb=2\n[x]\nc=3\nd=4\ne=5\n[pages]\nsocial=s\n",
       "unknown keys a (line 1), b (line 2), [x] c (line 4), [x] d (line 5) and 1 more ignored",
       defaults.time_server, "s"},
      {"a dead zone that is no number", "[gamepad]\ndead_zone=wide\n[pages]\nsocial=s\n",
       "[gamepad] dead_zone (line 2) is not a number from 0 to 0.9, default kept",
       defaults.time_server, "s"},
      {"empty", "", "", defaults.time_server, defaults.social_url},
      {"another editor's file",
       "\xEF\xBB\xBF; saved elsewhere\r\n[servers]\r\ntime = \"" + std::string(kCustomTime) +
           "\"\r\n\r\n# the end\r\n",
       "", kCustomTime, defaults.social_url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = t.path() / "orbitkick.ini";
    write(file, c.bytes);
    settings().social_url = "left over";  // whatever came before does not stay
    const SettingsLoad loaded = load_settings(file, false);
    EXPECT_EQ(loaded.error, "");
    if (*c.says == 0) {
      EXPECT_EQ(loaded.warning, "");
    } else {
      EXPECT_NE(loaded.warning.find(file.string()), std::string::npos) << loaded.warning;
      EXPECT_NE(loaded.warning.find(c.says), std::string::npos) << loaded.warning;
      EXPECT_EQ(std::count(loaded.warning.begin(), loaded.warning.end(), '\n'), 0);
      // The bound covers long lists too: of the five unknown keys a to e, four are named and the
      // last is only counted, as "1 more".
      EXPECT_LT(loaded.warning.size(), 300u) << loaded.warning;
    }
    EXPECT_EQ(settings().time_server, c.time);
    EXPECT_EQ(settings().social_url, c.social);
  }
  settings() = Settings{};
}

TEST(SettingsFile, OnlyAFileNamedOnTheCommandLineMustExist) {
  test::TempDir t;
  const auto missing = t.path() / "missing.ini";
  const struct {
    std::filesystem::path file;
    bool named;
    const char* error;
    const char* warning;
  } cases[] = {
      {missing, false, "", ""},
      {missing, true, "does not exist", ""},
      {t.path(), true, "is not a file", ""},
      {t.path(), false, "", "not a file; using the defaults"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string() + (c.named ? " named" : " by default"));
    const SettingsLoad loaded = load_settings(c.file, c.named);
    // A missing default file passes in silence, while the same path is an error once it is named.
    if (*c.error) {
      EXPECT_NE(loaded.error.find("settings file " + c.file.string()), std::string::npos);
      EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    } else {
      EXPECT_EQ(loaded.error, "");
    }
    if (*c.warning)
      EXPECT_NE(loaded.warning.find(c.warning), std::string::npos) << loaded.warning;
    else
      EXPECT_EQ(loaded.warning, "");
    // No row supplies readable settings, so the default must hold whether the load ended in an
    // error, a warning or neither.
    EXPECT_EQ(settings().time_server, Settings{}.time_server);
  }
}

}  // namespace
}  // namespace ok
