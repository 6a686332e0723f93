// The text catalogue: the language lookup, and the menu kit's messages and
// questions in the profile's language.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/context.h"
#include "state/game_state.h"
#include "state/language.h"
#include "support/headless_engine.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

constexpr Text kSample{"Ready?", "준비됐나요?"};

// Only "ko" reads Korean: a profile's language setting is a device code kept
// as it came, so anything else (unset, other languages, other spellings) reads English.
TEST(TextCatalogue, LanguageSettingPicksTheSide) {
  struct {
    const char* language;
    bool korean;
  } cases[] = {{"ko", true},  {"en", false},    {"", false},  {"KO", false},
               {"kr", false}, {"ko-KR", false}, {"ja", false}};
  Context ctx;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(is_korean(c.language), c.korean);
    const std::string_view want = c.korean ? kSample.ko : kSample.en;
    EXPECT_EQ(text_in(kSample, c.language), want);
    gs().language = c.language;
    EXPECT_EQ(lang_ko(), c.korean);
    EXPECT_EQ(tr(kSample), want);
  }
}

TEST(TextCatalogue, SameWordsInBothLanguagesAreAllowed) {
  constexpr Text same{"GV", "GV"};
  static_assert(same.in(true) == "GV" && same.in(false) == "GV");
  EXPECT_EQ(same.en, same.ko);
}

TEST(TextCatalogue, FillPutsTheValuesInTheirSlots) {
  struct {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* want;
  } cases[] = {{"Lost by {}-Point..", {"7"}, "Lost by 7-Point.."},
               {"{}점 앞섰어요!", {"7"}, "7점 앞섰어요!"},
               {"It Was Shallow.", {"7"}, "It Was Shallow."},
               {"{} of {}", {"7", "9"}, "7 of 9"},
               {"Page {0} of {1}", {"2", "5"}, "Page 2 of 5"},
               {"{1}의 {0}쪽", {"2", "5"}, "5의 2쪽"},
               // Slots without a value, and braces that are no slot, stay as written.
               {"{} of {}", {"7"}, "7 of {}"},
               {"{3} {x} {12} {", {"7"}, "{3} {x} {12} {"},
               {"", {"7"}, ""}};
  for (const auto& c : cases) EXPECT_EQ(fill(c.pattern, c.values), c.want) << c.pattern;
}

// Messages and questions open in the profile's language and tell the dialog
// which font to draw them in.
TEST(TextCatalogue, MessagesAndQuestionsFollowTheProfileLanguage) {
  for (const char* language : {"en", "ko"}) {
    SCOPED_TRACE(language);
    Context ctx;
    test::HeadlessEngine h;
    gs().language = language;
    const bool ko = std::string(language) == "ko";
    show_message(kSample);
    ask_question(kMenuTexts.meteor);
    const auto& open = h.engine().dialogs().open();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].text, kSample.in(ko));
    EXPECT_EQ(open[1].text, kMenuTexts.meteor.in(ko));
    for (const Dialog& d : open) EXPECT_EQ(d.korean, ko);
    EXPECT_EQ(currency_line(), ko ? "0 메테오  |  0 슈퍼머니" : "0 METEOR  |  0 SUPER MONEY");
  }
}

}  // namespace
}  // namespace ok
