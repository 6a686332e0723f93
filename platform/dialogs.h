// Asynchronous dialogs drawn by the game itself: a message, a yes/no question
// and a text entry with a default text. While one is open it takes all input;
// frames keep running; each answer is delivered as an event with its handle.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"

namespace ok {

class Gfx;

struct Dialog {
  enum class Kind { Message, Question, TextEntry };
  Kind kind = Kind::Message;
  int handle = 0;
  std::string text;     ///< message, question or prompt ("#" breaks lines)
  std::string entry;    ///< text entry: the text typed so far
  bool korean = false;  ///< draw in the Korean font
};

class Dialogs {
 public:
  /// Each returns the handle that the answer will carry.
  int message(const std::string& text, bool korean = false);
  int question(const std::string& text, bool korean = false);
  int text_entry(const std::string& prompt, const std::string& default_text, bool korean = false);

  bool any_open() const { return !open_.empty(); }
  /// Whether a message or question with exactly this text is open.
  bool showing(std::string_view text) const;
  const std::deque<Dialog>& open() const { return open_; }
  /// Every message and question text shown since start, in order.
  const std::vector<std::string>& shown() const { return shown_; }

  /// Scripted answers; false when no dialog of that kind is open.
  bool answer_question(bool yes);
  bool answer_text(const std::string& text);
  bool cancel_text();
  bool dismiss_message();
  /// Closes the message with this handle, as if it was dismissed, when it is
  /// still open (a notice whose reason went away); false otherwise.
  bool close_message(int handle);
  /// Closes the question with this handle, answered no, when it is still
  /// open (what it asked about is over); false otherwise.
  bool withdraw_question(int handle);

  /// Feeds this frame's input to the topmost dialog (touch on its buttons,
  /// typed text, Backspace, Enter, Escape). Screen size W x H.
  void handle_input(const Input& in, int w, int h);
  /// Draws the open dialogs over everything (overlay coordinates); `frame`
  /// pulses the focus ring.
  void draw(Gfx& g, int w, int h, long long frame = 0) const;

  /// Answers ready for delivery; the engine takes them between frames.
  std::vector<AsyncEvent> take_answers();

 private:
  int open_dialog(Dialog d);
  void close(std::size_t i, int status, std::string text);
  /// Closes the open dialog of this handle and kind with `status`, if any.
  bool close_open(int handle, Dialog::Kind kind, int status);
  std::deque<Dialog> open_;
  std::vector<std::string> shown_;
  std::vector<AsyncEvent> answers_;
  int next_handle_ = 1;
  // The on-screen keyboard of the top text entry (shown while a gamepad is
  // connected): which key the highlight is on (keys, then OK and Cancel)
  // and whether letters type in lower case.
  bool osk_visible_ = false;
  int osk_focus_ = 0;
  bool osk_lower_ = false;
  /// Where a question's or message's buttons have the gamepad's highlight.
  int button_focus_ = 0;
  /// The last input was a gamepad's or the keyboard's: the buttons' highlight shows.
  bool nav_shown_ = false;
  void osk_input(const Input& in, Dialog& d, int w, int h);
  void draw_osk(Gfx& g, int w, int h, bool korean, long long frame) const;
  // A press that started on a button (so a release elsewhere does nothing).
  int pressed_button_ = -1;
};

}  // namespace ok
