/*
 * Turns a field name and a value, both given as text, into one write to the game state. The name
 * is cut into a bare name and indices, and its allowed range is looked up before the value is
 * parsed. Three arrays are handled by hand with their own bounds, while scalar fields go through a
 * table of member pointers whose type decides how the value is read. The write is the last step of
 * a branch, after its checks, so a refused call leaves the state as it was.
 */
#include "app/set_field.h"

#include <array>
#include <charconv>
#include <cmath>
#include <variant>
#include <vector>

#include "state/field_ranges.h"

namespace ok {
namespace {

using IntField = int GameState::*;
using I64Field = std::int64_t GameState::*;
using RealField = double GameState::*;
using TextField = std::string GameState::*;

// The alternative held by the variant picks the parser in set_field, so a new scalar of one of
// these four types needs only a row in the table.
struct Field {
  std::string_view name;
  std::variant<IntField, I64Field, RealField, TextField> member;
};

// Scalar fields that --set may change.
const std::array kFields{
    Field{"meplanet", &GameState::meplanet},
    Field{"wstreak", &GameState::wstreak},
    Field{"review_written", &GameState::review_written},
    Field{"tuto", &GameState::tuto},
    Field{"nick", &GameState::nick},
    Field{"money", &GameState::money},
    Field{"smoney", &GameState::smoney},
    Field{"lastaccess", &GameState::lastaccess},
    Field{"language", &GameState::language},
    Field{"bgmvol", &GameState::bgmvol},
    Field{"sfxvol", &GameState::sfxvol},
    Field{"mainhnd", &GameState::mainhnd},
    Field{"ctrler", &GameState::ctrler},
    Field{"aa", &GameState::aa},
    Field{"mmvs", &GameState::mmvs},
    Field{"UIstyle", &GameState::UIstyle},
    Field{"nmtag", &GameState::nmtag},
    Field{"navi", &GameState::navi},
    Field{"cmspd", &GameState::cmspd},
    Field{"gvran", &GameState::gvran},
    Field{"system", &GameState::system},
    Field{"diff", &GameState::diff},
    Field{"planet", &GameState::planet},
    Field{"lv", &GameState::lv},
    Field{"pitch", &GameState::pitch},
    Field{"ball", &GameState::ball},
    Field{"selinv", &GameState::selinv},
    Field{"mode", &GameState::mode},
    Field{"state", &GameState::state},
    Field{"movebck", &GameState::movebck},
};

// The number must fill the whole text: "12x", " 12", "+12", an empty text and a value too large
// for long long are all refused.
bool to_ll(std::string_view s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// std::from_chars also accepts "inf" and "nan", which is why the result must be finite as well.
bool to_real(std::string_view s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// "name[a][b]" -> name and indices.
bool split_indices(std::string_view f, std::string_view& name, std::vector<long long>& idx) {
  // Without a bracket the whole text becomes the name and the loop is skipped, leaving no indices.
  std::size_t b = f.find('[');
  name = f.substr(0, b);
  while (b != std::string_view::npos) {
    std::size_t e = f.find(']', b);
    if (e == std::string_view::npos) return false;
    long long v = 0;
    if (!to_ll(f.substr(b + 1, e - b - 1), v)) return false;
    idx.push_back(v);
    // The next index must start right after the closing bracket. In "lvlck[0][3]" the first ']' is
    // at 7 and the next '[' at 8; the second ']' at 10 is the last character, which ends the loop.
    b = e + 1 < f.size() ? (f[e + 1] == '[' ? e + 1 : std::string_view::npos)
                         : std::string_view::npos;
    // Text left over after a bracket, as in "inv[2]x", is an error.
    if (b == std::string_view::npos && e + 1 < f.size()) return false;
  }
  return true;
}

}  // namespace

bool set_field(GameState& g, std::string_view field, std::string_view value, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::string_view name;
  std::vector<long long> idx;
  if (!split_indices(field, name, idx)) return fail("bad index in field name");
  const FieldRange* range = field_range(name);
  // A value outside the field's range would be saved and spoil the profile.
  auto out_of_range = [&](auto v) {
    // A field with no listed range takes any value that parses. When this returns true the error
    // text is already filled in, so the caller just returns false.
    if (!range) return false;
    std::string why = range_error(*range, v);
    if (why.empty()) return false;
    fail(std::string(name) + " " + why);
    return true;
  };
  long long n = 0;
  if (name == "lvlck" || name == "inv" || name == "stat") {
    if (!to_ll(value, n)) return fail("value must be a whole number");
    if (out_of_range(static_cast<double>(n))) return false;
    // The count is checked before idx[1] is read below.
    const std::size_t want = name == "inv" ? 1 : 2;
    if (idx.size() != want) return fail("field needs " + std::to_string(want) + " index(es)");
    // Negative indices are refused here for all three arrays, so the branches below compare only
    // with the upper bound.
    for (long long i : idx)
      if (i < 0) return fail("index out of range");
    if (name == "lvlck") {
      if (idx[0] >= kDifficulties || idx[1] >= kPlanetKinds) return fail("index out of range");
      g.lvlck[idx[0]][idx[1]] = static_cast<int>(n);
    } else if (name == "inv") {
      if (idx[0] >= kPlanetKinds) return fail("index out of range");
      g.inv[idx[0]] = static_cast<int>(n);
    } else {
      if (idx[0] >= kPlanetKinds || idx[1] >= kStats) return fail("index out of range");
      g.stat[idx[0]][idx[1]] = static_cast<int>(n);
    }
    return true;
  }
  // This comes before the name lookup, so an unknown name with an index gets this message too.
  if (!idx.empty()) return fail("field takes no index");
  for (const Field& f : kFields) {
    if (f.name != name) continue;
    if (auto* m = std::get_if<IntField>(&f.member)) {
      if (!to_ll(value, n)) return fail("value must be a whole number");
      if (out_of_range(static_cast<double>(n))) return false;
      g.*(*m) = static_cast<int>(n);
    } else if (auto* m64 = std::get_if<I64Field>(&f.member)) {
      if (!to_ll(value, n)) return fail("value must be a whole number");
      if (out_of_range(static_cast<double>(n))) return false;
      g.*(*m64) = n;
    } else if (auto* mr = std::get_if<RealField>(&f.member)) {
      double d = 0;
      if (!to_real(value, d)) return fail("value must be a number");
      if (out_of_range(d)) return false;
      g.*(*mr) = d;
    } else {
      // Text needs no parsing; the range check receives it as it came.
      if (out_of_range(value)) return false;
      g.*std::get<TextField>(f.member) = std::string(value);
    }
    return true;
  }
  return fail("unknown field");
}

}  // namespace ok
