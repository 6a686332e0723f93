/*
 * Collects the files of nested saves in a per-Context session and writes them as one batch.
 * Constructing a group raises the depth, stage() fills the queue, and the commit at depth 1
 * empties it. Success then runs the queued callbacks; failure drops them and records the error.
 */
#include "state/save_group.h"

#include <cerrno>
#include <utility>

#include "platform/context.h"
#include "platform/files.h"
#include "state/game_state.h"
#include "state/hooks.h"
#include "state/save_texts.h"
#include "state/saves.h"

namespace ok {

namespace {

struct Session {
  int depth = 0;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::vector<std::function<void()>> after;
  /// A failure was shown and no commit has succeeded since.
  bool episode = false;
  std::string last_error;
  SaveFailure last_failure = SaveFailure::kNoSpace;
};

Session& session() {
  return Context::current().get<Session>();
}

SaveFailure failure_of(int err) {
  return err == EACCES || err == EPERM || err == EROFS ? SaveFailure::kNoPermission
                                                       : SaveFailure::kNoSpace;
}

void report_failure() {
  Session& s = session();
  s.last_error = files::last_error();
  s.last_failure = failure_of(files::last_error_number());
  // One message per episode: a full disk fails every save in a row, and the
  // player needs telling once, until a save gets through again.
  if (s.episode) return;
  // Set before the reporter runs, so a save failing inside it shows no second message.
  s.episode = true;
  hooks_detail::report_save_failure(save_failure_text(gs().language, s.last_failure));
}

}  // namespace

SaveGroup::SaveGroup() {
  ++session().depth;
}

SaveGroup::~SaveGroup() {
  // Commits before the depth drops: otherwise a nested group at depth 2 would count as outermost
  // and write early.
  if (!done_) commit();
  --session().depth;
}

SaveResult SaveGroup::commit() {
  done_ = true;
  Session& s = session();
  // When storage_load calls storage_save, the inner commit sees depth 2 and returns kOk with
  // nothing written yet; only the outer result tells whether the disk write worked.
  if (s.depth > 1 || s.files.empty()) return SaveResult::kOk;
  files::WriteBatch batch;
  for (auto& [name, bytes] : s.files) batch.add(name, std::move(bytes));
  s.files.clear();
  // Taken out before the write, so callbacks of a failed commit cannot run after a later one.
  auto after = std::move(s.after);
  s.after.clear();
  if (!batch.commit()) {
    report_failure();
    return SaveResult::kFailed;
  }
  s.episode = false;
  for (auto& fn : after) fn();
  return SaveResult::kOk;
}

namespace save_detail {

void stage(std::string_view name, std::vector<std::uint8_t> bytes) {
  Session& s = session();
  for (auto& [n, b] : s.files) {
    if (n == name) {
      b = std::move(bytes);
      return;
    }
  }
  s.files.emplace_back(std::string(name), std::move(bytes));
}

// The pointer refers into the queue, so use it before the next stage() or commit.
const std::vector<std::uint8_t>* staged(std::string_view name) {
  for (const auto& [n, b] : session().files)
    if (n == name) return &b;
  return nullptr;
}

void after_commit(std::function<void()> fn) {
  session().after.push_back(std::move(fn));
}

// Leaves last_failure and the episode as they were.
SaveResult refuse(std::string why) {
  session().last_error = std::move(why);
  return SaveResult::kFailed;
}

}  // namespace save_detail

const std::string& last_save_error() {
  return session().last_error;
}

SaveFailure last_save_failure() {
  return session().last_failure;
}

void reset_save_reports() {
  Session& s = session();
  s.episode = false;
  s.last_error.clear();
  s.last_failure = SaveFailure::kNoSpace;
}

std::string_view save_failure_text(std::string_view language, SaveFailure kind) {
  for (const SaveFailureText& t : kSaveFailureTexts)
    if (t.kind == kind) return text_in(t.text, language);
  return text_in(kSaveFailureTexts[0].text, language);
}

}  // namespace ok
