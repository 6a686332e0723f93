// Setting game-state fields by name from text, and the record's range check,
// both walking the one field table.
#include "state/game_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "state/saves.h"

namespace ok {
namespace {

// Comparing two of these dumps compares every field to_json writes, so a test can see that a call
// changed nothing else.
nlohmann::json dump_of(const GameState& g) {
  nlohmann::json j;
  to_json(j, g);
  return j;
}

// Each message is compared in full, so the cases also fix which complaint wins: "nonsense[0]" is
// refused for its index just as "planet[0]" is. Indexes 2, 5 and 15 are each one past the end of
// their dimension.
TEST(GameFields, SetFieldRefusesBadInputAndLeavesTheRecordAlone) {
  const struct {
    const char* field;
    const char* value;
    const char* why;
  } cases[] = {
      {"point1", "2", "unknown field"},  // in the record, but not settable
      {"nonsense", "1", "unknown field"},
      {"nonsense[0]", "1", "field takes no index"},
      {"planet[0]", "1", "field takes no index"},
      {"lvlck[0", "2", "bad index in field name"},
      {"lvlck[0]x", "2", "bad index in field name"},
      {"lvlck[a][0]", "2", "bad index in field name"},
      {"lvlck[0]", "2", "field needs 2 index(es)"},
      {"inv[0][0]", "1", "field needs 1 index(es)"},
      {"lvlck[2][0]", "2", "index out of range"},
      {"stat[0][5]", "2", "index out of range"},
      {"inv[-1]", "1", "index out of range"},
      {"inv[15]", "1", "index out of range"},
      {"lvlck[0][0]", "two", "value must be a whole number"},
      {"planet", "1.5", "value must be a whole number"},
      {"money", "", "value must be a whole number"},
      {"cmspd", "fast", "value must be a number"},
      {"cmspd", "inf", "value must be a number"},
      {"planet", "15", "planet must be a whole number 0 to 14"},
      {"inv[0]", "2", "inv must be a whole number 0 to 1"},
      {"mode", "1", "mode must be -1, 0 or 2"},
      {"movebck", "-1", "movebck must be 0 or more"},
      {"nick", "a b", "nick must be 1 to 8 ASCII letters or digits"},
  };
  for (const auto& c : cases) {
    // A fresh record for each case, so one case cannot hide or cause a change seen in another.
    GameState g;
    const nlohmann::json before = dump_of(g);
    std::string why;
    EXPECT_FALSE(set_field(g, c.field, c.value, &why)) << c.field;
    EXPECT_EQ(why, c.why) << c.field << "=" << c.value;
    EXPECT_EQ(dump_of(g), before) << c.field;
  }
}

// Walks the field table, so a new settable field is tested without a new case here, unless it
// takes an index: then its name must join the index choice below.
TEST(GameFields, EverySettableFieldSetsItsOwnValueOnly) {
  for (const GameField& f : game_fields()) {
    if (!f.set) continue;
    // A value inside the field's range that differs from the default.
    const FieldRange& r = *f.range;
    // Text kinds are handed to set_field bare, because dump() would wrap them in quotes.
    const bool text = r.kind == RangeKind::kNickname || r.kind == RangeKind::kLanguage;
    // A field with a list of allowed values, such as one taking only -1, 0 or 2, gives its first
    // one; the others give their lower bound.
    const double number = r.count > 0 ? r.only[0] : r.lo;
    // Whole-number fields are rounded to a JSON integer because a double of 1 would dump as "1.0".
    const nlohmann::json value = r.kind == RangeKind::kNickname   ? nlohmann::json("Zed9")
                                 : r.kind == RangeKind::kLanguage ? nlohmann::json("ko")
                                 : r.kind == RangeKind::kWhole ? nlohmann::json(std::lround(number))
                                                               : nlohmann::json(number);
    const std::string name(f.name);
    const std::string index = name == "inv"                       ? "[3]"
                              : name == "lvlck" || name == "stat" ? "[1][2]"
                                                                  : "";
    // The same element written as a JSON pointer: "inv[3]" for set_field is "/inv/3" in the dump.
    const std::string at = name == "inv" ? "/3" : index.empty() ? "" : "/1/2";
    GameState g;
    nlohmann::json want = dump_of(g);
    // The expected dump is the default one with a single value replaced, so a write to a
    // neighbouring field or element fails the comparison.
    want[nlohmann::json::json_pointer("/" + name + at)] = value;
    std::string why;
    ASSERT_TRUE(set_field(g, name + index, text ? value.get<std::string>() : value.dump(), &why))
        << name << ": " << why;
    EXPECT_EQ(dump_of(g), want) << name;
  }
}

TEST(GameFields, RangeCheckNamesTheFirstSavedFieldOutOfRange) {
  GameState g;
  EXPECT_EQ(out_of_range_field(g), "");
  g.planet = 99;  // the selection is not saved
  g.movebck = -1;
  EXPECT_EQ(out_of_range_field(g), "");
  // Two saved fields are now bad, and the one reported is the earlier in the check's order, not
  // the one set last. Breaking stat next moves the answer to stat, which comes before both.
  g.smoney = kSmoneyMax + 1;
  g.aa = 0.25;
  EXPECT_EQ(out_of_range_field(g), "smoney");
  g.stat[3][1] = 11;
  EXPECT_EQ(out_of_range_field(g), "stat");
  // Starts over, since the bad stat and smoney would be reported ahead of aa.
  g = GameState();
  g.aa = 0.25;
  EXPECT_EQ(out_of_range_field(g), "aa");
  g.aa = 0.5;
  g.language = "not a code";  // kept as the device gave it
  EXPECT_EQ(out_of_range_field(g), "");
  g.nick = "far too long";
  EXPECT_EQ(out_of_range_field(g), "nick");
}

}  // namespace
}  // namespace ok
