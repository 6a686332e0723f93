// Cloud backup from the lobby against the real orbitkick-server on loopback:
// upload and restore on a second device, "already in step", a refused
// token, a stale upload, no network or no server, damaged snapshots, and
// the two buttons that ask for it.
#include "shell/cloud.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "app/rooms.h"
#include "app/view_scaling.h"
#include "app/wiring.h"
#include "campaign/sys_tutorial.h"
#include "platform/base64.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/reals.h"
#include "platform/settings.h"
#include "rules/progress.h"
#include "shell/cloud_buttons.h"
#include "shell/cloud_slot.h"
#include "shell/sys_lobby.h"
#include "state/byte_io.h"
#include "state/constants.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "support/game_server.h"
#include "support/headless_engine.h"
#include "ui/lobby_layout.h"

namespace ok::test {
namespace {

using namespace std::chrono_literals;
using Files = std::map<std::string, std::string>;

/// Every file of a save directory with its bytes.
Files files_in(const std::filesystem::path& dir) {
  // Keyed by bare file name, so the maps of two directories can be compared entry by entry; one
  // added, removed or altered file is enough to make two maps unequal.
  Files out;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(f.path(), std::ios::binary);
    out[f.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// A file that cannot be opened reads as an empty string, so a before-and-after comparison also
// holds when the file is absent both times.
std::string file(const std::filesystem::path& dir, const std::string& name) {
  std::ifstream in(dir / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The constant is only the opening of the message: the reason follows it directly and the closing
// parenthesis is added here, which lets tests compare the whole text.
std::string unavailable(const std::string& why) {
  return std::string(kCloudUnavailable) + why + ")";
}

// Plays several devices against one live server. Each TempDir is a device's storage and each
// new_run() is a fresh start of the game on it, so a test switches devices by calling new_run()
// with the other directory. The usual order is seed() or new_run(), then enter_lobby(), then
// ask(), and answer() if a second question has opened.
class CloudBackupTest : public ::testing::Test {
 protected:
  // Only run_settings is filled here. No engine exists until new_run(), which copies these values
  // into settings(), so a test may change them between runs.
  void SetUp() override {
    OK_NEED_GAME_SERVER();
    ASSERT_TRUE(server.start({"--listen", "127.0.0.1"}));
    token = server.add_account();
    ASSERT_TRUE(cloud_token_form(token));
    run_settings.cloud_server = server.url();
    run_settings.cloud_token = token;
  }
  void TearDown() override {
    h.reset();
    run_.reset();
  }

  /// A new run of the game on `dir` with `run_settings`, up to the lobby's creation.
  void new_run(const TempDir& dir, int display_w = 1920, int display_h = 1080) {
    // The old engine goes before the Context it ran in, and both are gone before the next Context
    // is made. Runs are therefore linked only by the save directory, run_settings and the server.
    // References obtained through e(), lobby() or gs() must not be kept across this call.
    h.reset();
    run_.reset();
    run_.emplace();
    settings() = run_settings;
    h = std::make_unique<HeadlessEngine>();
    files::set_save_dir(dir.path());
    register_rooms();
    // The device and the view scaling get the same size, and both before wire_game(); the button
    // test relies on this to try other displays.
    h->engine().device().display_w = display_w;
    h->engine().device().display_h = display_h;
    phone_resds(display_w, display_h);
    wire_game();
  }
  /// Enters the lobby; a new profile gets `nick`.
  void enter_lobby(const std::string& nick = "Bravo1") {
    // A nonzero getnick means the nickname question is open, which happens on a directory without
    // a profile; with a saved one `nick` is ignored. ASSERT_* in a helper leaves only the helper,
    // so the calling test goes on after a failure here.
    e().start("rm_lobby");
    h->run(1);
    if (lobby().getnick != 0) {
      ASSERT_TRUE(e().dialogs().answer_text(nick));
      h->run(2);
    }
    ASSERT_EQ(lobby().getnick, 0);
  }
  /// A saved career as a run leaves it, on `dir`.
  void seed(const TempDir& dir, const std::string& nick, const std::string& lang,
            const std::vector<std::string>& m = {}, const std::vector<std::string>& sm = {}) {
    // Both coupon files are written even for empty lists, because build_cloud_snapshot() refuses
    // to work when one is missing. The run stays alive afterwards: a test can enter the lobby at
    // once, or call new_run() first to make the game read everything back from disk.
    new_run(dir);
    GameState& g = gs();
    set_new_profile(g, lang);
    g.nick = nick;
    g.tuto = kTutoDone;
    g.money = 123456;
    g.smoney = 789;
    g.lvlck[0][0] = 4;
    g.lvlck[0][1] = 2;
    g.lvlck[1][0] = 3;
    g.inv[3] = 1;
    g.stat[3][2] = 7;
    g.meplanet = 3;
    g.wstreak = 5;
    g.review_written = 1;
    g.lastaccess = 46000.5;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    ASSERT_EQ(state_save(), SaveResult::kOk);
    ASSERT_EQ(coupon_save("m", m), SaveResult::kOk);
    ASSERT_EQ(coupon_save("sm", sm), SaveResult::kOk);
    option_save();
  }

  Engine& e() { return h->engine(); }
  // Looked up on each call, since the lobby object belongs to the current engine and room.
  SysLobby& lobby() {
    SysLobby* l = e().first<SysLobby>();
    EXPECT_NE(l, nullptr);
    return *l;
  }
  // Press and release fall in separate frames, so the game gets to see the finger down before it
  // is lifted.
  void tap(const Box& b) {
    h->touch_down(0, b.cx, b.cy);
    h->run(1);
    h->touch_up(0, b.cx, b.cy);
    h->run(1);
  }
  // Gives the first open question, or an empty text when there is none; ask() treats the empty
  // text as a failed tap.
  std::string open_question() {
    for (const Dialog& d : e().dialogs().open())
      if (d.kind == Dialog::Kind::Question) return d.text;
    return "";
  }
  /// Runs frames until the lobby waits for no cloud result.
  void settle() {
    // The first two frames let the answer be processed and a request start; without them both
    // handles could still be 0 and the wait would end too early. The reply crosses a real socket,
    // so the loop sleeps between frames and is limited by wall time, not by a frame count. After 8
    // seconds the expectations below fail instead of the test hanging.
    h->run(2);
    const auto until = std::chrono::steady_clock::now() + 8s;
    while ((lobby().download != 0 || lobby().upload != 0) &&
           std::chrono::steady_clock::now() < until) {
      h->run(1);
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(lobby().download, 0);
    EXPECT_EQ(lobby().upload, 0);
    h->run(1);
  }
  /// Taps a cloud button, answers its question and waits for the outcome;
  /// returns the messages shown after the answer.
  std::vector<std::string> ask(bool download, bool yes = true, const std::string& question = "") {
    while (e().dialogs().dismiss_message()) {
    }
    h->run(1);
    tap(download ? cloud_download_box(gs().defh) : cloud_upload_box(gs().defh));
    const std::string q = open_question();
    if (!question.empty()) {
      EXPECT_EQ(q, question);
    }
    EXPECT_FALSE(q.empty());
    // shown() is a growing log that holds questions as well as messages. Marking its length after
    // the first question has opened keeps that question out of the result, while a follow-up
    // question, such as the overwrite one, is returned like a message.
    const std::size_t mark = e().dialogs().shown().size();
    EXPECT_TRUE(e().dialogs().answer_question(yes));
    settle();
    const auto& all = e().dialogs().shown();
    return {all.begin() + static_cast<long>(mark), all.end()};
  }
  // For a question that is already open, typically the one a previous ask() ended with; no button
  // is tapped.
  std::vector<std::string> answer(bool yes) {
    const std::size_t mark = e().dialogs().shown().size();
    EXPECT_TRUE(e().dialogs().answer_question(yes));
    settle();
    const auto& all = e().dialogs().shown();
    return {all.begin() + static_cast<long>(mark), all.end()};
  }

  // Members are destroyed in reverse order, so the engine and its Context go before the
  // directories and the server they use.
  GameServer server;
  std::string token;
  TempDir dir_a, dir_b;
  /// The settings file the next run reads.
  Settings run_settings;
  std::optional<Context> run_;
  std::unique_ptr<HeadlessEngine> h;
};

TEST_F(CloudBackupTest, UploadThenDownloadOnAFreshDeviceRestoresTheSave) {
  // The two coupon lists differ in length and content, so a restore that swapped or merged them
  // would be noticed.
  seed(dir_a, "Nova7", "ko", {"ABCDEF123456"}, {"ZYXWVU987654", "QWERTY123456"});
  enter_lobby();
  // The questions follow the profile language, and so does the message that
  // names the game's own cloud service.
  EXPECT_EQ(ask(false, true, std::string(kCloudTexts.upload_question.ko)),
            std::vector<std::string>{std::string(kCloudTexts.uploaded.ko)});
  const Files a = files_in(dir_a.path());

  // A second device with a profile of its own.
  new_run(dir_b);
  enter_lobby("Bravo1");
  // The options and the last-state flag belong to the device and are not part of a snapshot, so
  // their bytes are kept to show that the download leaves them alone.
  const std::string options_before = file(dir_b.path(), "option.dat");
  const std::string flag_before = file(dir_b.path(), "laststate.dat");
  EXPECT_EQ(ask(true, true, std::string(kCloudTexts.download_question.en)),
            (std::vector<std::string>{"Current Data of Nova7", std::string(kCloudApplied)}));
  const Files b = files_in(dir_b.path());
  for (const char* name : {"player.dat", "playerbig.dat", "m.coupon", "sm.coupon"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(b.at(name), a.at(name));
  }
  EXPECT_EQ(b.at("option.dat"), options_before);
  EXPECT_EQ(b.at("laststate.dat"), flag_before);
  // The recorded size has to follow the replaced playerbig.dat. The default of -1 can never equal
  // a file size, so a missing key fails too.
  const auto sizes = Ini::load_save_file(kDatasizeFile);
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->get_int("storage", "grow", -1),
            static_cast<long long>(a.at("playerbig.dat").size()));

  // The record is the first device's, the lobby speaks its language, and a
  // coupon used there counts as used here.
  const GameState& g = gs();
  // Read from the running game without a restart: the download must replace the state in memory as
  // well as the files.
  EXPECT_EQ(g.nick, "Nova7");
  EXPECT_EQ(g.money, 123456);
  EXPECT_EQ(g.smoney, 789);
  EXPECT_EQ(g.lvlck[0][0], 4);
  EXPECT_EQ(g.stat[3][2], 7);
  EXPECT_EQ(g.meplanet, 3);
  EXPECT_EQ(g.language, "ko");
  EXPECT_EQ(g.tuto, kTutoDone);
  EXPECT_EQ(lobby().lang_space, "우주 세계");
  // The fresh profile's tutorial has nothing left to teach the restored one.
  h->run(1);
  EXPECT_EQ(tutorial(), nullptr);
  std::vector<std::string> used;
  ASSERT_TRUE(coupon_load("m", used));
  EXPECT_EQ(used, std::vector<std::string>{"ABCDEF123456"});
  ASSERT_TRUE(coupon_load("sm", used));
  EXPECT_EQ(used, (std::vector<std::string>{"ZYXWVU987654", "QWERTY123456"}));

  // Nothing new since: told so, and nothing changes; also in a later run.
  EXPECT_EQ(ask(true), std::vector<std::string>{std::string(kCloudInStep)});
  EXPECT_EQ(files_in(dir_b.path()), b);
  // A new run has only the disk to go by, so this shows that the version in step was stored and
  // not just remembered.
  new_run(dir_b);
  enter_lobby();
  EXPECT_EQ(ask(true), std::vector<std::string>{std::string(kCloudInStep)});
  // The first device stored that version itself: in step as well.
  new_run(dir_a);
  enter_lobby();
  EXPECT_EQ(ask(true), std::vector<std::string>{std::string(kCloudInStep)});
}

TEST_F(CloudBackupTest, ARefusedAccountChangesNothingAndNeverShowsTheToken) {
  // Splits at the first dot. For a token like "7.ccc" the dot is at index 1: `secret` is "ccc",
  // and `wrong` keeps "7." and gets another secret, so the account part stays the real one.
  const std::string secret = token.substr(token.find('.') + 1);
  const std::string wrong = token.substr(0, token.find('.') + 1) + std::string(64, '0');
  struct Case {
    std::string token;
    std::string message;
  };
  const std::vector<Case> cases = {
      {wrong, unavailable("the cloud account was not accepted")},
      {"not-a-token", std::string(kCloudTexts.init_failed.en) + "3)"},
      {"", std::string(kCloudTexts.init_failed.en) + "3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    seed(dir_a, "Keep1", "en", {"ABCDEF123456"});
    // Takes effect only at the new_run() below; the seeding above still ran with the previous
    // token, which does not matter because it only writes local files.
    run_settings.cloud_token = c.token;
    new_run(dir_a);
    enter_lobby();
    const Files before = files_in(dir_a.path());
    EXPECT_EQ(ask(false), std::vector<std::string>{c.message});
    EXPECT_EQ(ask(true), std::vector<std::string>{c.message});
    EXPECT_EQ(files_in(dir_a.path()), before);
    EXPECT_EQ(gs().nick, "Keep1");
    // Searches everything shown in this run for the first 16 characters of the real secret, so a
    // shortened leak is caught as well as a full one.
    for (const std::string& m : e().dialogs().shown())
      EXPECT_EQ(m.find(secret.substr(0, 16)), std::string::npos) << m;
  }
  // The slot was never written: the right account finds it empty.
  run_settings.cloud_token = token;
  // dir_b has no stored version, so "empty" here can only describe the slot and not this device's
  // own history.
  new_run(dir_b);
  enter_lobby();
  EXPECT_EQ(ask(true), std::vector<std::string>{std::string(kCloudEmpty)});
}

TEST_F(CloudBackupTest, AStaleUploadAsksBeforeReplacingNewerData) {
  seed(dir_a, "Alpha1", "en");
  enter_lobby();
  EXPECT_EQ(ask(false), std::vector<std::string>{std::string(kCloudTexts.uploaded.en)});

  // What the slot holds, seen by a device that keeps no version.
  auto slot_description = [this](const TempDir& back) {
    // The save directory is global, so the probe gets an empty one of its own; with a stored
    // version it might be told "in step" instead of receiving the description. The directory is
    // set back to `back` before the lambda returns, because probe_dir is deleted at that point and
    // the running game still needs its own files.
    TempDir probe_dir;
    files::set_save_dir(probe_dir.path());
    CloudSlot probe;
    probe.configure(server.url(), token);
    probe.start();
    HttpClient http;
    const int hd = probe.synchronise(http);
    std::string desc;
    const auto until = std::chrono::steady_clock::now() + 5s;
    // No engine runs here, so the replies are polled by hand and passed to the slot as the events
    // it expects. If nothing arrives within 5 seconds the description stays empty and the caller's
    // comparison fails.
    while (desc.empty() && std::chrono::steady_clock::now() < until) {
      std::vector<HttpReply> done;
      http.poll(done);
      for (const HttpReply& r : done) {
        AsyncEvent ev{AsyncEvent::Kind::Http, r.handle, r.ok ? 1 : 0, r.status, r.body, {}};
        if (auto res = probe.take(ev); res && res->handle == hd) desc = res->description;
      }
      std::this_thread::sleep_for(1ms);
    }
    files::set_save_dir(back.path());
    return desc;
  };

  // Another device with its own career never saw that upload.
  seed(dir_b, "Bravo2", "en");
  new_run(dir_b);
  enter_lobby();
  // The question is all the player sees.
  EXPECT_EQ(ask(false), std::vector<std::string>{std::string(kCloudTexts.overwrite_question.en)});
  // ask() has answered only the first question; this second one is still open and must be answered
  // before the next ask().
  EXPECT_EQ(open_question(), std::string(kCloudTexts.overwrite_question.en));
  EXPECT_TRUE(answer(false).empty());
  // Declining has to leave the slot as the first device filled it, which the server itself
  // confirms here.
  EXPECT_EQ(slot_description(dir_b), "Current Data of Alpha1");

  // Asked again and confirmed, it replaces the newer data.
  EXPECT_EQ(ask(false), std::vector<std::string>{std::string(kCloudTexts.overwrite_question.en)});
  EXPECT_EQ(answer(true), std::vector<std::string>{std::string(kCloudTexts.uploaded.en)});
  EXPECT_EQ(slot_description(dir_b), "Current Data of Bravo2");

  // The first device is now behind: its download brings the other career.
  new_run(dir_a);
  enter_lobby();
  EXPECT_EQ(ask(true),
            (std::vector<std::string>{"Current Data of Bravo2", std::string(kCloudApplied)}));
  EXPECT_EQ(gs().nick, "Bravo2");
}

TEST_F(CloudBackupTest, NoNetworkOrNoServerLeavesTheSaveUntouched) {
  seed(dir_a, "Keep1", "ko");
  new_run(dir_a);
  enter_lobby();
  const Files before = files_in(dir_a.path());

  // Switched off through the input queue, as a device reports it, so the change counts only after
  // the next frame.
  InputEvent off;
  off.kind = InputEvent::Kind::NetworkOff;
  e().queue_input(off);
  h->run(1);
  EXPECT_EQ(ask(true, true, std::string(kCloudTexts.download_question.ko)),
            std::vector<std::string>{std::string(kCloudNoNetwork)});
  EXPECT_EQ(ask(false), std::vector<std::string>{std::string(kCloudNoNetwork)});
  EXPECT_FALSE(e().http().busy());  // nothing was sent

  InputEvent on;
  on.kind = InputEvent::Kind::NetworkOn;
  e().queue_input(on);
  h->run(1);
  // Stopped only after the network is back on. The request is now really attempted, which gives a
  // different message from the offline case above.
  server.stop();
  const std::vector<std::string> down{unavailable("no answer from the cloud server")};
  EXPECT_EQ(ask(true), down);
  EXPECT_EQ(ask(false), down);
  EXPECT_EQ(files_in(dir_a.path()), before);
  EXPECT_EQ(gs().nick, "Keep1");
  // A "no" sends nothing and says nothing.
  EXPECT_TRUE(ask(true, false).empty());
  // The question's handle must be cleared by a "no" as well.
  EXPECT_EQ(lobby().dialog2, 0);
}

/// Stores a text in the slot as it stands, past any version.
void put_raw(const std::string& url, const std::string& tok, const std::string& data) {
  // Works without CloudSlot, so it can store texts the game would never produce. `data` goes into
  // the JSON unescaped and must not contain quotes or backslashes; Base64 and the percent signs
  // used below are fine.
  HttpClient http;
  HttpRequest req;
  req.method = HttpMethod::Put;
  req.url = url + "/server/cloud/slot";
  req.headers = {{"Authorization", "Bearer " + tok}, {"Content-Type", "application/json"}};
  req.body = R"({"data": ")" + data + R"(", "description": "Current Data of Evil"})";
  http.send(req);
  std::vector<HttpReply> done;
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (done.empty() && std::chrono::steady_clock::now() < until) {
    http.poll(done);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(done.size(), 1u);
  ASSERT_EQ(done[0].status, 200) << done[0].body;
}

/// A snapshot's text from its parts.
std::string snapshot(std::uint16_t f, const std::vector<std::uint8_t>& player, std::uint16_t g,
                     const std::vector<std::uint8_t>& profile,
                     const std::vector<std::vector<std::uint8_t>>& coupons,
                     const std::string& tail = "") {
  // The sizes `f` and `g` are passed apart from the blocks so that a case can state a wrong one.
  // Each block is Base64 text inside the byte stream, and the whole stream is encoded once more;
  // `tail` is added raw before that outer step.
  std::vector<std::uint8_t> bytes;
  ByteWriter w(bytes);
  w.u16(f);
  w.text(base64::encode(player));
  w.u16(g);
  w.text(base64::encode(profile));
  for (const auto& c : coupons) w.text(base64::encode(c));
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return base64::encode(bytes);
}

TEST_F(CloudBackupTest, DamagedSnapshotsChangeNothing) {
  seed(dir_a, "Keep1", "en", {"ABCDEF123456"});
  new_run(dir_a);
  enter_lobby();
  // An empty slot first.
  EXPECT_EQ(ask(true), std::vector<std::string>{std::string(kCloudEmpty)});
  const Files before = files_in(dir_a.path());

  // A copy, so that changing the nickname does not touch the running game, whose state must stay
  // "Keep1".
  GameState other = gs();
  other.nick = "Evil";
  const auto player = encode_player_block(other);
  const auto profile = encode_profile_block(other);
  const auto list = encode_coupons({"ZZZZZZZZZZZZ"});
  other.nick = "";
  const auto no_nick = encode_profile_block(other);
  const auto g = static_cast<std::uint16_t>(profile.size());
  const std::string good = snapshot(512, player, g, profile, {list, list});
  const auto good_bytes = base64::decode(good);
  ASSERT_TRUE(good_bytes);
  const std::string whole(good_bytes->begin(), good_bytes->end());
  struct Case {
    const char* name;
    std::string text;
  };
  // Each case breaks one rule and keeps the rest valid. The short player block, for example,
  // states 100 and really has 100 bytes, so only the required length of 512 can reject it. An
  // empty coupon list is the two bytes 0, 0, so 5, 0 with nothing behind it is not a complete
  // list.
  const std::vector<Case> cases = {
      {"not Base64", "%%%%not base64%%%%"},
      {"cut in half", base64::encode(whole.substr(0, whole.size() / 2))},
      {"cut before the last list", snapshot(512, player, g, profile, {list})},
      {"player size wrong", snapshot(511, player, g, profile, {list, list})},
      {"profile size wrong", snapshot(512, player, g + 4, profile, {list, list})},
      {"short player block",
       snapshot(100, std::vector<std::uint8_t>(player.begin(), player.begin() + 100), g, profile,
                {list, list})},
      {"data after the lists", snapshot(512, player, g, profile, {list, list}, "junk")},
      {"coupon list broken", snapshot(512, player, g, profile, {{5, 0}, list})},
      {"no nickname",
       snapshot(512, player, static_cast<std::uint16_t>(no_nick.size()), no_nick, {list, list})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_raw(server.url(), token, c.text);
    const auto shown = ask(true);
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 is a "starts with" test; the detail after the colon differs from case
    // to case and is printed on failure.
    EXPECT_EQ(shown[0].rfind(std::string(kCloudUnavailable) + "the cloud data is damaged: ", 0), 0u)
        << shown[0];
    EXPECT_EQ(files_in(dir_a.path()), before);
    EXPECT_EQ(gs().nick, "Keep1");
  }
  // The well-formed one of the same kind is applied.
  put_raw(server.url(), token, good);
  // The control for the cases above: the same helper with correct sizes is accepted, so the
  // rejections came from the damage and not from the way the texts are built.
  EXPECT_EQ(ask(true),
            (std::vector<std::string>{"Current Data of Evil", std::string(kCloudApplied)}));
  EXPECT_EQ(gs().nick, "Evil");
  std::vector<std::string> used;
  ASSERT_TRUE(coupon_load("m", used));
  EXPECT_EQ(used, std::vector<std::string>{"ZZZZZZZZZZZZ"});
}

TEST_F(CloudBackupTest, SnapshotLayoutMatchesTheSaveFiles) {
  // A 31-byte profile block and two empty lists: 744 bytes, 992 characters.
  seed(dir_a, "Nova7", "en");
  // The size adds up as follows: 512 player bytes become 684 Base64 characters, 31 profile bytes
  // become 44, and each 2-byte list becomes 4, together 736. Two 16-bit sizes add 4 and one extra
  // byte for each of the four texts adds 4, giving 744. The outer encoding turns 744 / 3 = 248
  // groups into 992 characters.
  const auto text = build_cloud_snapshot();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 992u);
  const auto parsed = parse_cloud_snapshot(*text, "en");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->player, encode_player_block(gs()));
  EXPECT_EQ(parsed->profile, encode_profile_block(gs()));
  EXPECT_EQ(parsed->m_coupons, (std::vector<std::uint8_t>{0, 0}));
  // Without a coupon file there is nothing to send.
  ASSERT_TRUE(files::remove("sm.coupon"));
  std::string why;
  EXPECT_FALSE(build_cloud_snapshot(&why));
  EXPECT_EQ(why, "cannot read sm.coupon");
}

TEST_F(CloudBackupTest, ButtonsSitInTheFreeCornerOnEveryDisplay) {
  struct Display {
    int w, h;
    const char* png;
  };
  for (const Display d :
       {Display{1920, 1080, "cloud_lobby_800.png"}, Display{2048, 1536, "cloud_lobby_600.png"},
        Display{2400, 1080, "cloud_lobby_1000.png"}}) {
    SCOPED_TRACE(d.png);
    seed(dir_a, "Nova7", "en");
    new_run(dir_a, d.w, d.h);
    enter_lobby();
    const double W = gs().defw, H = gs().defh;
    for (const Box& b : {cloud_download_box(H), cloud_upload_box(H)}) {
      // Boxes are given by centre and size, so an edge lies half a width or height from the
      // centre.
      EXPECT_TRUE(fge(b.cx - b.w / 2, 0) && fle(b.cx + b.w / 2, W) && fle(b.cy + b.h / 2, H));
      for (const LobbyControlRow& row : kLobbyControls) {
        const Box o = lobby_box(row, W, H);
        // Two boxes are apart when a gap separates them on at least one axis. With centres at 100
        // and 200 and widths of 80, the edges are 140 and 160, so they are apart whatever their
        // heights. The comparison is strict: boxes that merely touch count as overlapping.
        const bool apart = b.cx + b.w / 2 < o.cx - o.w / 2 || o.cx + o.w / 2 < b.cx - b.w / 2 ||
                           b.cy + b.h / 2 < o.cy - o.h / 2 || o.cy + o.h / 2 < b.cy - b.h / 2;
        EXPECT_TRUE(apart) << "overlaps lobby control " << static_cast<int>(row.id);
      }
    }
    // Recording has to be on before the drawn frame, or the PNG would have nothing to show. The
    // pictures are for looking at; no expectation reads them.
    e().gfx().set_recording(true);
    h->run_drawn();
    e().gfx().save_png(std::filesystem::temp_directory_path() / d.png);
  }
  // The buttons exist once however often the lobby is entered, and do not
  // react while the nickname question is open.
  EXPECT_EQ(e().count<SysCloudButtons>(), 1);
  // dir_b has no profile yet, so the lobby opens with the nickname question. enter_lobby() is
  // avoided because it would answer it.
  new_run(dir_b);
  e().start("rm_lobby");
  h->run(1);
  ASSERT_NE(lobby().getnick, 0);
  tap(cloud_download_box(gs().defh));
  tap(cloud_upload_box(gs().defh));
  EXPECT_EQ(lobby().dialog2, 0);
  EXPECT_EQ(lobby().dialog3, 0);
}

TEST(CloudSettings, TheTokenComesFromTheCloudSectionOfTheSettingsFile) {
  TempDir dir;
  const auto path = dir.path() / "orbitkick.ini";
  const std::string tok = "7." + std::string(64, 'c');
  // The server address and the token come from different sections. The stream is a temporary, so
  // the file is flushed and closed at the end of this statement, before load_settings() reads it.
  std::ofstream(path) << "[servers]\ncloud=http://127.0.0.1:9999\n[cloud]\ntoken=" << tok << "\n";
  settings() = Settings{};
  EXPECT_EQ(settings().cloud_token, "");
  const SettingsLoad loaded = load_settings(path, true);
  // Joining both texts checks in one go that there was neither an error nor a warning, and prints
  // whichever appeared.
  ASSERT_EQ(loaded.error + loaded.warning, "");
  EXPECT_EQ(settings().cloud_server, "http://127.0.0.1:9999");
  EXPECT_EQ(settings().cloud_token, tok);
  // settings() outlives this test, which has no fixture to clean up, so the defaults are put back
  // for the tests that follow.
  settings() = Settings{};
}

}  // namespace
}  // namespace ok::test
