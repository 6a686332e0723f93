#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>

extern char** environ;

namespace ok {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long days_from_civil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

double date_value(int year, int month, int day, int hour, int minute, double second) {
  // 1899-12-30 is 25569 days before 1970-01-01.
  long long days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return static_cast<double>(days + 25569) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

long long Device::us() const {
  if (virtual_) return virt_us_;
  using namespace std::chrono;
  // A real clock still honours jumps (a scripted stall) on top of real time.
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count() + virt_us_;
}

long long Device::ms() const {
  return us() / 1000;
}

double Device::now_date_value() const {
  if (date_read_) return date_;
  if (fixed_date_ != 0) {
    date_ = fixed_date_;
  } else {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    date_ =
        date_value(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
  }
  date_read_ = true;
  if (date_tap_) date_tap_(date_);
  return date_;
}

void Device::open_url(const std::string& url) {
  opened_.push_back(url);
  if (!allow_launch) return;
  // Only web addresses, and never through a shell.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
      0) {
    // Reaped lazily; xdg-open returns quickly.
    int st = 0;
    waitpid(pid, &st, WNOHANG);
  }
}

namespace {

// Starts argv[0] with the rest as its arguments; the child is reaped lazily.
long spawn_argv(const std::vector<std::string>& argv) {
  // Earlier copies that have ended go first, so none is left a zombie for long.
  int st = 0;
  while (waitpid(-1, &st, WNOHANG) > 0) {
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

}  // namespace

bool Device::watch_replay() {
  if (watchable_replay.empty()) return false;
  replays_asked_.push_back(watchable_replay);
  if (!allow_launch) return false;
  // The running executable itself, whatever name or path it was started by.
  std::vector<std::string> argv{"/proc/self/exe"};
  argv.insert(argv.end(), watch_args.begin(), watch_args.end());
  argv.insert(argv.end(), {"--replay", watchable_replay});
  // One viewer at a time: a second press while it is open leaves it be. An
  // ended one is reaped here (or by a later start), and waiting for it fails.
  if (viewer_ > 0) {
    int st = 0;
    if (::waitpid(static_cast<pid_t>(viewer_), &st, WNOHANG) == 0) return false;
    viewer_ = 0;
  }
  const long pid = launcher_ ? launcher_(argv) : spawn_argv(argv);
  if (pid > 0) viewer_ = pid;
  return pid >= 0;
}

}  // namespace ok
