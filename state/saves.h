// The save files: options ("option.dat"), the profile in two blocks
// ("player.dat", "playerbig.dat"), the match-in-progress flag
// ("laststate.dat"), the used coupon lists ("m.coupon", "sm.coupon") and
// the block sizes ("datasize.ini"), with their byte layouts and loader rules.
//
// Every operation writes its files in one commit (state/save_group.h); an
// action that saves several things opens a SaveGroup around them so they go
// in one commit too. A failed write leaves the files and the record as they
// were, returns SaveResult::kFailed and shows the player one message per
// failure episode through the hook of state/hooks.h. Loaders accept any
// bytes on disk: missing data takes the field's default, values outside a
// field's range are clamped or defaulted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"
#include "state/save_group.h"

namespace ok {

inline constexpr std::string_view kOptionFile = "option.dat";
inline constexpr std::string_view kPlayerFile = "player.dat";
inline constexpr std::string_view kProfileFile = "playerbig.dat";
inline constexpr std::string_view kStateFile = "laststate.dat";
inline constexpr std::string_view kDatasizeFile = "datasize.ini";
inline constexpr std::size_t kOptionBytes = 11;
inline constexpr std::size_t kPlayerBlockBytes = 512;

struct StorageLoadResult {
  /// The saved profile was missing or discarded and a new one was made.
  bool new_profile = false;
  /// The lobby must open the nickname question (text entry, empty default,
  /// nickname_prompt() of the device language) and keep its handle: for a
  /// new profile, and for a kept one whose stored nickname was damaged.
  bool ask_nickname = false;
  /// Outcome of the writes the load made (the closing profile save and, for a
  /// new profile, the empty coupon lists).
  SaveResult save = SaveResult::kOk;
};

/// Loads the options into gs() or gives them their defaults, then option_save().
SaveResult option_load();
/// Writes "option.dat" and "datasize.ini", then applies music gain and
/// anti-aliasing (even when the write failed: the record holds the choice).
SaveResult option_save();

/// Loads the profile into gs(), or discards it and makes a new one for
/// `device_language`; always ends with a profile save. An empty stored
/// nickname (a first run that ended before it was entered) discards the
/// profile; a damaged one (not Base64, or not 1 to 8 letters and digits)
/// keeps everything else and asks for a new nickname, and saves keep the
/// damaged text on disk until one is entered.
StorageLoadResult storage_load(std::string_view device_language);
/// Writes both profile blocks and their sizes, then recomputes plnlck. On
/// failure nothing changes, plnlck included.
SaveResult storage_save();
/// Appends both blocks to `snapshot` (the cloud backup), records their sizes
/// in "datasize.ini" and recomputes plnlck. The blocks are always appended;
/// kFailed means only the sizes could not be written.
SaveResult storage_save(std::vector<std::uint8_t>& snapshot);

/// The unfinished-match rule: a 1 left in "laststate.dat" clears the win
/// streak (and saves the profile); then the flag is cleared and saved.
SaveResult state_load();
/// Writes "laststate.dat" from gs().state.
SaveResult state_save();
/// A match left without a result (quit, abandoned, timed out): a running one
/// costs the win streak; the streak and the cleared flag go in one commit.
SaveResult leave_match_save();

/// Reads `type` + ".coupon" ("m" or "sm") into `list`. With no stored code
/// (or no readable one) `list` is left as it was. False when the file is
/// missing, unreadable or the type unknown.
bool coupon_load(std::string_view type, std::vector<std::string>& list);
/// Writes `list` to `type` + ".coupon".
SaveResult coupon_save(std::string_view type, const std::vector<std::string>& list);

/// 1 to 8 characters, each an ASCII letter or digit.
bool valid_nickname(std::string_view nick);
/// Prompt of the nickname question in the given language ("ko" or other).
std::string_view nickname_prompt(std::string_view language);
/// Text shown to the player when a save fails, in the given language.
std::string_view save_failure_text(std::string_view language,
                                   SaveFailure why = SaveFailure::kNoSpace);

/// Name of the first saved field of `g` outside its range ("" when all are
/// within), for checks in tests and fuzzing.
std::string out_of_range_field(const GameState& g);

// Byte layouts, for the cloud backup and for tests.
std::vector<std::uint8_t> encode_options(const GameState& g);
std::vector<std::uint8_t> encode_player_block(const GameState& g);
/// `stored_nick_text` (Base64 as stored) stands in for an empty nickname.
std::vector<std::uint8_t> encode_profile_block(const GameState& g,
                                               std::string_view stored_nick_text = {});
std::vector<std::uint8_t> encode_coupons(const std::vector<std::string>& list);
/// Reads the options from a block; fields past its end take their defaults.
void decode_options(std::span<const std::uint8_t> block, GameState& g);
void decode_player_block(std::span<const std::uint8_t> block, GameState& g);
/// Missing language falls back to `device_language`. `stored_nick` receives
/// the nickname field as stored (Base64), to tell a damaged one from none.
void decode_profile_block(std::span<const std::uint8_t> block, GameState& g,
                          std::string_view device_language, std::string* stored_nick = nullptr);

}  // namespace ok
