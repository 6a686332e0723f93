// The play command's local server: started on the game's own default address when the
// settings name no server, with a cloud account written into the settings once; left alone
// when the player configured servers.

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "fixture.h"

namespace ok::test {
namespace {

struct ScriptRun {
  int exit_code = -1;
  std::string out;
};

/// scripts/local-server.sh with XDG folders inside dir and the given port.
ScriptRun local_server(const TempDir& dir, int port) {
  // The XDG folders point into dir, so the script works on the test's settings and not on those of
  // whoever runs it. stderr is merged into the output, which lets a failed assertion show the
  // script's messages.
  const std::string cmd = "XDG_CONFIG_HOME=" + dir.file("config") +
                          " XDG_DATA_HOME=" + dir.file("data") +
                          " ORBITKICK_LOCAL_PORT=" + std::to_string(port) + " bash " +
                          OK_SOURCE_DIR "/scripts/local-server.sh " OK_SERVER_BIN " 2>&1";
  ScriptRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  // pclose waits for the shell and returns a wait status, not a plain exit code.
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(LocalServer, StartsOnlyWhenTheSettingsNameNoServer) {
  struct Case {
    const char* what;
    const char* settings;  // nullptr: no settings file
    bool starts;
    bool token_added;
  };
  // The coupon row indents its key and has no blanks around "=", so both spellings of a setting
  // must be recognised.
  const Case cases[] = {
      {"fresh machine", nullptr, true, true},
      {"options only", "[display]\nscale = 2\n", true, true},
      {"own cloud token", "[cloud]\ntoken = 7.abc\n", true, false},
      {"own time server", "[servers]\ntime = http://192.0.2.1:8470\n", false, false},
      {"own coupon server", "[servers]\n  coupon=http://192.0.2.1\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string ini = dir.file("config") + "/orbitkick/orbitkick.ini";
    if (c.settings) {
      std::filesystem::create_directories(dir.file("config") + "/orbitkick");
      write_file(ini, c.settings);
    }
    const int port = free_port();
    const ScriptRun r = local_server(dir, port);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // atoi gives 0 for empty or non-numeric output, which counts below as no server started.
    const pid_t pid = std::atoi(r.out.c_str());
    EXPECT_EQ(pid > 0, c.starts) << r.out;
    const std::string settings = read_file(ini);
    // The "own cloud token" row contains this text from the start, so the file must also have
    // grown for a token to count as added. Without a settings file there is no earlier size to
    // compare.
    const bool has_token = settings.find("[cloud]\ntoken = ") != std::string::npos &&
                           (!c.settings || settings.size() > std::string(c.settings).size());
    EXPECT_EQ(has_token, c.token_added) << settings;
    if (pid <= 0) continue;
    const std::string reply =
        raw_request(port, "GET /server/time HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(status_of(reply), 200);
    EXPECT_EQ(body_of(reply).size(), 14u);
    if (c.token_added) {
      // The last match is the appended one, and 8 is the length of "token = ". The tail is cut at
      // its newline below.
      const std::string token = settings.substr(settings.rfind("token = ") + 8, 200);
      const std::string slot = raw_request(
          port, "GET /server/cloud/slot HTTP/1.1\r\nAuthorization: Bearer " +
                    token.substr(0, token.find('\n')) + "\r\nConnection: close\r\n\r\n");
      EXPECT_EQ(status_of(slot), 200) << slot;  // the written token is an account there
    }
    kill(pid, SIGTERM);
    // The script started the server, so it is not a child of this process and waitpid cannot be
    // used. Signal 0 only asks whether the pid exists; 200 rounds of 10 ms allow about 2 seconds.
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) usleep(10000);
    EXPECT_NE(kill(pid, 0), 0) << "the server did not stop on SIGTERM";
  }
}

}  // namespace
}  // namespace ok::test
