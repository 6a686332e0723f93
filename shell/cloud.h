// Cloud backup run by the lobby: the download and upload questions, the
// snapshot of the saved game (both profile blocks and both used-coupon
// lists), its upload to the cloud slot, and the download, applied to the
// save files (state/cloud_snapshot.h) only when a whole, well-formed snapshot
// arrived. The lobby keeps the handles (dialog2, dialog3, download, upload).
#pragma once

#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/text.h"
#include "state/cloud_snapshot.h"

namespace ok {

class SysLobby;

/// The player's other messages; these exist in English only.
inline constexpr std::string_view kCloudNoNetwork =
    "Sorry, network connection not available. Please check connectivity.";
inline constexpr std::string_view kCloudUnavailable =
    "Sorry, cloud services not available. Please contact the operator. (";
inline constexpr std::string_view kCloudEmpty = "Sorry, your cloud is empty.";
inline constexpr std::string_view kCloudApplied = "Successfully applied.";
inline constexpr std::string_view kCloudInStep = "It has already been synchronized.";
inline constexpr std::string_view kCloudDescription = "Current Data of ";

/// The cloud backup's texts in both languages: the two messages that name the
/// service and the questions that start the two operations.
struct CloudTexts {
  /// Followed by the status and ")".
  Text init_failed{"Sorry, error starting Orbitkick Cloud. (",
                   "죄송합니다, Orbitkick 클라우드를 시작하지 못했습니다. ("};
  Text uploaded{"The data was successfully uploaded to Orbitkick Cloud.",
                "데이터를 Orbitkick 클라우드에 올렸습니다."};
  Text download_question{
      "Restore the saved game from the cloud?#This replaces the profile on this device.",
      "클라우드에서 저장 데이터를 불러올까요?#이 기기의 프로필이 바뀝니다."};
  Text upload_question{"Upload the saved game to the cloud?#This replaces the data stored there.",
                       "저장 데이터를 클라우드에 올릴까요?#클라우드에 있는 데이터가 바뀝니다."};
  Text overwrite_question{
      "The cloud holds newer data from another device.#Replace it with the save of this device?",
      "클라우드에 다른 기기의 더 새로운 데이터가 있습니다.#이 기기의 데이터로 바꿀까요?"};
};
inline constexpr CloudTexts kCloudTexts{};

/// Open the download / upload question; the lobby keeps the handle.
void ask_cloud_download(SysLobby& lobby);
void ask_cloud_upload(SysLobby& lobby);

/// Acts on the answers to the cloud questions and on the cloud results the
/// lobby keeps handles for. True when the event was one of them.
bool cloud_on_async(SysLobby& lobby, const AsyncEvent& e);

/// Clears the question of a conflicting upload still open (a new run, tests).
void reset_cloud_backup();

}  // namespace ok
