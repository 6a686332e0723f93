// The two-device link's texts in both languages, and the ones it shows in
// one form only.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace ok {

/// The two-device link's texts.
struct LinkTexts {
  Text bt_title{"CHOOSE CONNECTION", "접속 방식"};
  Text bt_server{"BE SERVER", "서버"};
  Text bt_client{"BE CLIENT", "클라이언트"};
  Text bt_work_in_progress{"Work in progress.", "준비중입니다."};
  // The head-to-head screens and match.
  Text net_title{"HEAD TO HEAD", "1:1 대결"};
  Text net_host{"HOST", "호스트"};
  Text net_guest{"GUEST", "게스트"};
  Text net_ready{"READY", "준비 완료"};
  Text net_not_ready{"NOT READY", "준비 중"};
  Text net_ready_button{"READY", "준비"};
  Text net_cancel_button{"CANCEL", "취소"};
  Text net_waiting_on{"Waiting for a player on port ", "상대를 기다리는 중 - 포트 "};
  Text net_connecting{"Connecting to ", "접속하는 중 - "};
  Text net_connected{"Connected", "연결됨"};
  Text net_pitch{"PITCH", "경기장"};
  Text net_ball{"BALL", "공"};
  Text net_last_match{"LAST MATCH", "지난 경기"};
  Text net_won{"You won", "승리"};
  Text net_lost{"You lost", "패배"};
  Text net_draw{"Draw", "무승부"};
  Text net_stalled{"The other player is not responding.#Waiting...",
                   "상대가 응답하지 않습니다.#기다리는 중..."};
  Text net_desync{"The two games went out of step.#The match is stopped.",
                  "두 게임의 진행이 어긋났습니다.#경기를 멈춥니다."};
  Text net_leave{"Leave the match?", "경기를 떠날까요?"};
  Text net_tutorial_first{"Finish the tutorial before#playing another player.",
                          "다른 플레이어와 겨루기 전에#튜토리얼을 마치세요."};
  Text net_no_nick{"Choose a nickname in the lobby first.", "먼저 로비에서 닉네임을 정하세요."};
};
inline constexpr LinkTexts kLinkTexts{};

/// Shown in both languages as it stands.
inline constexpr std::string_view kBtDisconnected = "Sorry, disconneted device.";

}  // namespace ok
