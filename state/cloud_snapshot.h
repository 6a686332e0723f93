// The cloud snapshot of the saved game: both profile blocks and both
// used-coupon lists in one Base64 text. Built from the save files, read back
// whole and checked before anything is written, written as one batch so
// that the save directory never holds half of a snapshot, and applied by
// loading the profile from the files it wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/saves.h"

namespace ok {

/// The parts of a snapshot, as the save files hold them.
struct CloudSnapshot {
  std::vector<std::uint8_t> player;   ///< "player.dat"
  std::vector<std::uint8_t> profile;  ///< "playerbig.dat"
  std::vector<std::uint8_t> m_coupons, sm_coupons;
};

/// The upload text: fields 1 to 4 from the record (storage_save into the
/// snapshot), 5 and 6 from the coupon files, all in Base64. Nothing when a
/// coupon file cannot be read (`why` says which).
std::optional<std::string> build_cloud_snapshot(std::string* why = nullptr);
/// Reads a downloaded text. Nothing (with `why` set) unless it is Base64 of
/// exactly the six fields with consistent sizes, well-formed coupon lists and
/// a profile block with a valid nickname (read as on a device whose language
/// is `device_lang`).
std::optional<CloudSnapshot> parse_cloud_snapshot(std::string_view text,
                                                  const std::string& device_lang,
                                                  std::string* why = nullptr);
/// Replaces the save files with the snapshot's, together with the block
/// sizes in "datasize.ini" (and a cleared match flag when there is none).
/// False when the batch could not be written; then no file was changed.
bool write_cloud_snapshot(const CloudSnapshot& snap);
/// Applies a downloaded snapshot: writes its files as above, then loads the
/// profile from them into gs() (as on a device whose language is
/// `device_lang`). Nothing when the files could not be written; then no file
/// and nothing of the record changed.
std::optional<StorageLoadResult> apply_cloud_snapshot(const CloudSnapshot& snap,
                                                      std::string_view device_lang);

}  // namespace ok
