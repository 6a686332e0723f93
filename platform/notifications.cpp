/*
 * Keeps the pending notifications in memory and mirrors them to an INI file with one section per
 * id. The calls that use the list go through sync() first, which loads the file on first use and
 * again when the save directory changes. schedule() and cancel() change a copy, save it and only
 * then adopt it, so a failed write leaves the list in memory as it was. deliver_due() removes
 * entries from the list first, then posts them as events.
 */
#include "platform/notifications.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace ok {
namespace {

bool one_line(std::string_view s) {
  return s.find_first_of("\r\n") == std::string_view::npos;
}

double now_date() {
  // The date must also be available before an engine exists, so a temporary Device supplies it
  // then.
  if (Engine::exists()) return engine().device().now_date_value();
  return Device{}.now_date_value();
}

// Section names are the ids: whole decimal numbers above 0.
int parse_id(std::string_view s) {
  int id = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  // The end check refuses names such as "12x", where from_chars() stops early. 0 can stand for
  // failure because ids start at 1.
  if (ec != std::errc() || ptr != s.data() + s.size() || id <= 0) return 0;
  return id;
}

bool due_before(const LocalNotification& a, const LocalNotification& b) {
  if (a.when != b.when) return a.when < b.when;
  // The id settles equal times, so the order does not depend on the sort.
  return a.id < b.id;
}

}  // namespace

Notifications& notifications() {
  return Context::current().get<Notifications>();
}

void Notifications::sync() {
  if (!loaded_ || dir_ != files::save_dir()) reload(now_date());
}

void Notifications::reload(double now) {
  dir_ = files::save_dir();
  loaded_ = true;
  list_.clear();
  next_id_ = 1;
  // Without a save directory the list stays empty and save() fails, so schedule() returns 0.
  if (dir_.empty()) return;
  const std::optional<Ini> ini = Ini::load_save_file(kFile);
  if (!ini) return;
  // The INI reader has no list of its sections; its own output names them,
  // one "[name]" line each, in file order.
  const std::string text = ini->serialise();
  std::vector<int> ids;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      if (int id = parse_id(line.substr(1, line.size() - 2))) ids.push_back(id);
  }
  bool dropped = false;
  for (int id : ids) {
    const std::string sec = std::to_string(id);
    LocalNotification n;
    n.id = id;
    // NAN as the default makes an entry without a time fail the isfinite() test below.
    n.when = ini->get_real(sec, "when", NAN);
    n.title = ini->get_string(sec, "title", "");
    n.message = ini->get_string(sec, "message", "");
    n.tag = ini->get_string(sec, "tag", "");
    // Raised before the entry can be dropped, so its id is not given out again after this load:
    // with sections 3 and 7, the next id is 8 even if 7 is dropped.
    next_id_ = std::max(next_id_, id + 1);
    // A damaged entry, or one whose time passed while the game was closed.
    if (!std::isfinite(n.when) || n.when <= now) {
      dropped = true;
      continue;
    }
    list_.push_back(std::move(n));
  }
  // The file is rewritten only when an entry was dropped.
  if (dropped) save(list_);
}

bool Notifications::save(const std::vector<LocalNotification>& list) const {
  if (dir_.empty()) return false;
  // An empty list is stored as no file at all, which reload() reads back as an empty list.
  if (list.empty()) return files::remove(kFile);
  Ini ini;
  for (const LocalNotification& n : list) {
    const std::string sec = std::to_string(n.id);
    ini.set_real(sec, "when", n.when);
    ini.set_string(sec, "title", n.title);
    ini.set_string(sec, "message", n.message);
    ini.set_string(sec, "tag", n.tag);
  }
  return ini.save_save_file(kFile);
}

int Notifications::schedule(double when, std::string_view title, std::string_view message,
                            std::string_view tag) {
  sync();
  if (!std::isfinite(when) || !one_line(title) || !one_line(message) || !one_line(tag)) return 0;
  LocalNotification n;
  n.id = next_id_;
  n.when = when;
  n.title = std::string(title);
  n.message = std::string(message);
  n.tag = std::string(tag);
  std::vector<LocalNotification> next = list_;
  next.push_back(n);
  if (!save(next)) return 0;
  list_ = std::move(next);
  // An id is used up only on success, so a failed write leaves it for the next call.
  ++next_id_;
  return n.id;
}

std::optional<LocalNotification> Notifications::first_pending() {
  sync();
  if (list_.empty()) return std::nullopt;
  return *std::min_element(list_.begin(), list_.end(), due_before);
}

std::vector<LocalNotification> Notifications::pending() {
  sync();
  std::vector<LocalNotification> out = list_;
  std::sort(out.begin(), out.end(), due_before);
  return out;
}

bool Notifications::cancel(int id) {
  sync();
  std::vector<LocalNotification> next = list_;
  // With no match the file is not touched.
  if (std::erase_if(next, [id](const LocalNotification& n) { return n.id == id; }) == 0)
    return false;
  if (!save(next)) return false;
  list_ = std::move(next);
  return true;
}

int Notifications::deliver_due(double now) {
  // Without an engine there is nowhere to post events, so the entries stay pending.
  if (!Engine::exists()) return 0;
  sync();
  std::vector<LocalNotification> due;
  std::erase_if(list_, [&](const LocalNotification& n) {
    if (n.when > now) return false;
    due.push_back(n);
    return true;
  });
  if (due.empty()) return 0;
  // Delivered is delivered: if this write fails, the next launch drops the
  // entries anyway, since their time has passed.
  save(list_);
  // The list is in no particular time order, so this makes the events go out earliest first.
  std::sort(due.begin(), due.end(), due_before);
  for (const LocalNotification& n : due) {
    AsyncEvent e;
    e.kind = AsyncEvent::Kind::Notification;
    e.handle = n.id;
    e.status = 1;
    e.what = "local";
    e.text = n.tag;
    engine().post_async(std::move(e));
  }
  return static_cast<int>(due.size());
}

}  // namespace ok
