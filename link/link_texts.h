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
/// Shown in both languages as it stands.
inline constexpr std::string_view kBtDisconnected = "Sorry, disconneted device.";

}  // namespace ok
