// The family of on-screen match controls (`par_UI`: pause button, joystick
// knob and base, shot button). The match controller picks their image frame
// from the pitch's UI colour once the pitch is known.
#pragma once

#include "platform/object.h"

namespace ok {

class ParUI : public Object {
 public:
  /// 0 on white-UI pitches, 1 otherwise.
  int image_frame = 0;
  /// Screen position relative to the view's top-left corner.
  double int_x = 0, int_y = 0;
};

}  // namespace ok
