// Outside events: the raw input of one frame (what a script feeds and a
// recording writes) and the asynchronous answers delivered between frames.
#pragma once

#include <string>

#include "platform/keys.h"

namespace ok {

/// One raw input event, applied at the start of the frame it belongs to.
struct InputEvent {
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,  // finger 0..2, x/y in screen coordinates of the visible area
    KeyDown,
    KeyUp,  // key
    WheelUp,
    WheelDown,
    Text,  // typed text (UTF-8) for an open text entry
    AnswerYes,
    AnswerNo,  // the oldest open question
    AnswerText,
    AnswerCancel,  // the oldest open text entry
    Dismiss,       // the oldest open message
    NetworkOn,
    NetworkOff,
    Stall,      // the monotonic clock jumps `ms` during this frame's drawing
    Quit,       // the window was closed / the script ends the run
    FocusLost,  // the window lost focus or the app went to the background
    PadAxis,    // axis, x = its value (sticks -1..1, triggers 0..1)
    PadAdded,   // a gamepad was connected (its buttons come as KeyDown/KeyUp)
    PadRemoved,
  };
  Kind kind = Kind::TouchDown;
  int finger = 0;
  double x = 0, y = 0;
  Key key = Key::None;
  ok::PadAxis axis = ok::PadAxis::LeftX;
  std::string text;
  long long ms = 0;
};

/// An answer delivered to objects between frames; each object checks the
/// handle it kept when it asked.
struct AsyncEvent {
  enum class Kind { Dialog, Http, Cloud, Notification, Link };
  Kind kind = Kind::Dialog;
  int handle = 0;
  /// Dialog: 1 = Yes/OK, 0 = No/Cancel. Http/Cloud: 1 when the transport worked.
  int status = 0;
  /// Http: the HTTP status code.
  long http_status = 0;
  /// Text entry: the text; Http: the body; Cloud: the data.
  std::string text;
  /// Free-form sub-kind ("sync", "store", ...) for services with several answers.
  std::string what;
};

}  // namespace ok
