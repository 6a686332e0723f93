// The frame-time overlay: F3 shows and hides it, over the screen's own
// drawing, with its labels in the profile's language.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "app/frame_stats_texts.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "state/game_state.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

// The overlay's text drawn in the last frame, or "" when none was.
std::string overlay_drawn(Engine& e) {
  for (const DrawRecord& r : e.gfx().records())
    if (r.kind == DrawRecord::Kind::Text && r.name.find('#') != std::string::npos) return r.name;
  return "";
}

TEST(FrameStats, F3TogglesTheOverlayWithLabelsInTheProfileLanguage) {
  for (bool korean : {false, true}) {
    Context run;  // each language a run of its own
    test::HeadlessEngine h;
    Engine& e = h.engine();
    test::add_room(e, "r", [] {});
    e.start("r");
    gs().language = korean ? "ko" : "en";
    FrameStats stats;
    stats.install(e);
    e.set_frame_done([&](long long) { stats.frame_done(e); });
    e.gfx().set_recording(true);
    h.run(2);
    EXPECT_EQ(overlay_drawn(e), "");
    h.key_down(Key::F3);
    h.run(1);
    h.key_up(Key::F3);
    h.run(1);
    const std::string text = overlay_drawn(e);
    for (const Text& l : kFrameStatsLabels)
      EXPECT_NE(text.find(l.in(korean)), std::string::npos) << text;
    h.key_down(Key::F3);
    h.run(1);
    h.key_up(Key::F3);
    h.run(1);
    EXPECT_EQ(overlay_drawn(e), "");
  }
}

}  // namespace
}  // namespace ok
