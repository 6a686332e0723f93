// The credits screen `rm_credit`: who made the game, the release version and
// a button that opens the game's page on the social network.
#pragma once

#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

/// Version shown on the credits screen.
inline constexpr const char* kCreditVersion = "1.1.1";

/// The credits in two blocks drawn over each other around the screen centre:
/// the main block's lines sit above, the small block's below.
extern const char* const kCreditMain;
extern const char* const kCreditSmall;

/// The credits screen's texts (the credits themselves read the same in both languages).
struct CreditTexts {
  Text title{"CREDIT", "크레딧"};
  Text version{"Release Version", "출시 버젼"};
  Text social{"Come to Our#Facebook Page", "공식 페이스북#페이지 방문하기"};
};
inline constexpr CreditTexts kCreditTexts{};

class SysCredit : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_credit"; }

  /// The social button's tap area: 210 x 70 centred at (W - 97, H - 32).
  static Box social_box();

  std::string lang_title, lang_version, lang_social;
};

}  // namespace ok
