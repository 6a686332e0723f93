// The two-device link's texts in both languages, and the ones it shows in
// one form only.
#pragma once

#include <string_view>

namespace ok {

struct LinkText {
  std::string_view en, ko;
};

inline constexpr LinkText kBtTitle{"CHOOSE CONNECTION", "접속 방식"};
inline constexpr LinkText kBtServer{"BE SERVER", "서버"};
inline constexpr LinkText kBtClient{"BE CLIENT", "클라이언트"};
inline constexpr LinkText kBtWorkInProgress{"Work in progress.", "준비중입니다."};
// The head-to-head screens and match.
inline constexpr LinkText kNetTitle{"HEAD TO HEAD", "1:1 대결"};
inline constexpr LinkText kNetHost{"HOST", "호스트"};
inline constexpr LinkText kNetGuest{"GUEST", "게스트"};
inline constexpr LinkText kNetReady{"READY", "준비 완료"};
inline constexpr LinkText kNetNotReady{"NOT READY", "준비 중"};
inline constexpr LinkText kNetReadyButton{"READY", "준비"};
inline constexpr LinkText kNetCancelButton{"CANCEL", "취소"};
inline constexpr LinkText kNetWaitingOn{"Waiting for a player on port ",
                                        "상대를 기다리는 중 - 포트 "};
inline constexpr LinkText kNetConnecting{"Connecting to ", "접속하는 중 - "};
inline constexpr LinkText kNetConnected{"Connected", "연결됨"};
inline constexpr LinkText kNetPitch{"PITCH", "경기장"};
inline constexpr LinkText kNetBall{"BALL", "공"};
inline constexpr LinkText kNetLastMatch{"LAST MATCH", "지난 경기"};
inline constexpr LinkText kNetWon{"You won", "승리"};
inline constexpr LinkText kNetLost{"You lost", "패배"};
inline constexpr LinkText kNetDraw{"Draw", "무승부"};
inline constexpr LinkText kNetStalled{"The other player is not responding.#Waiting...",
                                      "상대가 응답하지 않습니다.#기다리는 중..."};
inline constexpr LinkText kNetDesync{"The two games went out of step.#The match is stopped.",
                                     "두 게임의 진행이 어긋났습니다.#경기를 멈춥니다."};
inline constexpr LinkText kNetLeave{"Leave the match?", "경기를 떠날까요?"};
inline constexpr LinkText kNetTutorialFirst{"Finish the tutorial before#playing another player.",
                                            "다른 플레이어와 겨루기 전에#튜토리얼을 마치세요."};
inline constexpr LinkText kNetNoNick{"Choose a nickname in the lobby first.",
                                     "먼저 로비에서 닉네임을 정하세요."};

/// Shown in both languages as it stands.
inline constexpr std::string_view kBtDisconnected = "Sorry, disconneted device.";

}  // namespace ok
