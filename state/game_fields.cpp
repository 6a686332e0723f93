/*
 * Builds the field table at compile time and uses it to dump, range-check and set GameState
 * members by name. Each row carries plain function pointers made from templates on its member
 * pointer, so code that walks the table needs no knowledge of the member's type. set_field splits
 * the name from its indices, finds the row and calls its setter, which parses the text, checks the
 * range and the indices, and only then writes. A row given no range gets no setter, which is what
 * makes a field read-only here.
 */
#include "state/game_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

namespace ok {
namespace {

// ------------------------------------------------------------ member access

// The element type and the depth of nesting of a field (lvlck: int, 2).
template <typename T>
struct Leaf {
  using type = T;
  static constexpr std::size_t depth = 0;
};
template <typename T, std::size_t N>
struct Leaf<std::array<T, N>> {
  using type = typename Leaf<T>::type;
  static constexpr std::size_t depth = 1 + Leaf<T>::depth;
};

// Declared without a body so that anything but a pointer to a GameState member fails to compile.
template <typename P>
struct MemberOf;
template <typename T>
struct MemberOf<T GameState::*> {
  using type = T;
};
template <auto M>
using MemberType = typename MemberOf<decltype(M)>::type;

// The element at `index` (already of the field's depth), or nullptr past an end.
template <typename T>
typename Leaf<T>::type* element_at(T& v, std::span<const long long> index) {
  if constexpr (Leaf<T>::depth == 0) {
    return &v;
  } else {
    // Only the upper end is tested here; the caller must already have refused negative indices and
    // a wrong number of them, as index[0] is read unchecked. With lvlck, a first index of 2 gives
    // nullptr because there are two difficulties.
    if (index[0] >= static_cast<long long>(v.size())) return nullptr;
    return element_at(v[static_cast<std::size_t>(index[0])], index.subspan(1));
  }
}

template <typename T>
bool all_in_range(const T& v, const FieldRange& r) {
  if constexpr (Leaf<T>::depth > 0) {
    for (const auto& e : v)
      if (!all_in_range(e, r)) return false;
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return range_error(r, static_cast<double>(v)).empty();
  } else {
    return true;
  }
}

bool to_ll(std::string_view s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the pointer must have reached the
  // end: "12x" and "1.5" are refused, as are an overflowing number and a leading plus.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool to_real(std::string_view s, double& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reads "inf" and "nan" as numbers, hence the extra test for a finite one.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

template <auto M>
void dump_member(nlohmann::json& j, std::string_view name, const GameState& g) {
  const auto& v = g.*M;
  // A colour goes out as [r, g, b]; other types use the JSON library's own conversion, which turns
  // nested arrays into nested JSON arrays.
  if constexpr (std::is_same_v<MemberType<M>, Rgb>)
    j[std::string(name)] = {v.r, v.g, v.b};
  else
    j[std::string(name)] = v;
}

template <auto M>
bool member_in_range(const GameState& g, const FieldRange& r) {
  return all_in_range(g.*M, r);
}

template <auto M>
std::string set_member(GameState& g, std::string_view name, std::span<const long long> index,
                       std::string_view text, const FieldRange& range) {
  using L = typename Leaf<MemberType<M>>::type;
  constexpr std::size_t depth = Leaf<MemberType<M>>::depth;
  if (depth == 0 && !index.empty()) return "field takes no index";
  L value{};
  std::string why;
  if constexpr (std::is_same_v<L, std::string>) {
    why = range_error(range, text);
    value = std::string(text);
  } else if constexpr (std::is_floating_point_v<L>) {
    double d = 0;
    if (!to_real(text, d)) return "value must be a number";
    why = range_error(range, d);
    value = d;
  } else {
    long long n = 0;
    if (!to_ll(text, n)) return "value must be a whole number";
    why = range_error(range, static_cast<double>(n));
    // The cast may narrow a number too large for the field, but such a value is dropped below
    // because why is then set.
    value = static_cast<L>(n);
  }
  // A value outside the field's range would be saved and spoil the profile.
  if (!why.empty()) return std::string(name) + " " + why;
  // The value is judged before the indices, so "lvlck" with 9 reports the range of 1 to 4, and
  // with 2 it reports the missing 2 indices.
  if (index.size() != depth) return "field needs " + std::to_string(depth) + " index(es)";
  for (long long i : index)
    if (i < 0) return "index out of range";
  // Nothing in g is touched before this point, which keeps a refused call free of side effects.
  L* slot = element_at(g.*M, index);
  if (!slot) return "index out of range";
  *slot = std::move(value);
  return "";
}

// ------------------------------------------------------------------- table

template <auto M>
constexpr GameField row(std::string_view name, FieldGroup group, bool saved) {
  return {name, group, saved, &dump_member<M>, nullptr, nullptr, std::nullopt};
}

// A field --set may change, with the range it must stay within.
template <auto M>
constexpr GameField row(std::string_view name, FieldGroup group, bool saved, FieldRange range) {
  return {name, group, saved, &dump_member<M>, &set_member<M>, &member_in_range<M>, range};
}

constexpr FieldRange whole(double lo, double hi) {
  return {RangeKind::kWhole, lo, hi};
}
constexpr FieldRange real(double lo, double hi) {
  return {RangeKind::kReal, lo, hi};
}

constexpr bool kSaved = true;
constexpr bool kNotSaved = false;
constexpr double kN = kPlanetKinds;
constexpr FieldRange kFlag = whole(0, 1);

using enum FieldGroup;
// The macro takes the row's name from the member itself, so renaming a member also renames its key
// in the dump and for --set. Whether a range is passed picks the overload of row.
#define OK_ROW(member, ...) row<&GameState::member>(#member, __VA_ARGS__)
constexpr std::array kGameFields{
    OK_ROW(lvlck, kProfile, kSaved, whole(kLevelLockMin, kLevelLockMax)),
    OK_ROW(inv, kProfile, kSaved, kFlag),
    OK_ROW(stat, kProfile, kSaved, whole(0, kStatMax)),
    OK_ROW(meplanet, kProfile, kSaved, whole(0, kN - 1)),
    OK_ROW(wstreak, kProfile, kSaved, whole(0, kU8Max)),
    OK_ROW(review_written, kProfile, kSaved, kFlag),
    OK_ROW(tuto, kProfile, kSaved, whole(0, kTutoDone)),
    OK_ROW(nick, kProfile, kSaved, FieldRange{RangeKind::kNickname}),
    OK_ROW(money, kProfile, kSaved, whole(0, static_cast<double>(kMoneyMax))),
    OK_ROW(smoney, kProfile, kSaved, whole(0, static_cast<double>(kSmoneyMax))),
    OK_ROW(lastaccess, kProfile, kSaved, real(0, kMaxDateValue)),
    OK_ROW(language, kProfile, kSaved, FieldRange{RangeKind::kLanguage}),
    OK_ROW(plnlck, kDerived, kNotSaved),
    OK_ROW(bgmvol, kOptions, kSaved, kFlag),
    OK_ROW(sfxvol, kOptions, kSaved, kFlag),
    OK_ROW(mainhnd, kOptions, kSaved, kFlag),
    OK_ROW(ctrler, kOptions, kSaved, kFlag),
    OK_ROW(aa, kOptions, kSaved, FieldRange{RangeKind::kReal, 0, 1, {0, 0.5, 1}, 3}),
    OK_ROW(mmvs, kOptions, kSaved, kFlag),
    OK_ROW(UIstyle, kOptions, kSaved, kFlag),
    OK_ROW(nmtag, kOptions, kSaved, kFlag),
    OK_ROW(navi, kOptions, kSaved, kFlag),
    OK_ROW(cmspd, kOptions, kSaved, real(5, 40)),
    OK_ROW(gvran, kOptions, kSaved, kFlag),
    OK_ROW(system, kSelection, kNotSaved, kFlag),
    OK_ROW(diff, kSelection, kNotSaved, kFlag),
    OK_ROW(planet, kSelection, kNotSaved, whole(0, kN - 1)),
    OK_ROW(lv, kSelection, kNotSaved, whole(1, 3)),
    OK_ROW(pitch, kSelection, kNotSaved, whole(0, 2)),
    OK_ROW(ball, kSelection, kNotSaved, whole(0, 2)),
    OK_ROW(selinv, kSelection, kNotSaved, whole(-1, kN - 1)),
    OK_ROW(mode, kSelection, kNotSaved, FieldRange{RangeKind::kWhole, -1, 2, {-1, 0, 2}, 3}),
    OK_ROW(state, kSelection, kSaved, kFlag),
    OK_ROW(point1, kMatch, kNotSaved),
    OK_ROW(point2, kMatch, kNotSaved),
    OK_ROW(minute, kMatch, kNotSaved),
    OK_ROW(second, kMatch, kNotSaved),
    OK_ROW(quarter, kMatch, kNotSaved),
    OK_ROW(tquarter, kMatch, kNotSaved),
    OK_ROW(tratio, kMatch, kNotSaved),
    OK_ROW(hoa, kMatch, kNotSaved),
    OK_ROW(mytid, kMatch, kNotSaved),
    OK_ROW(optid, kMatch, kNotSaved),
    OK_ROW(mytimg, kMatch, kNotSaved),
    OK_ROW(optimg, kMatch, kNotSaved),
    OK_ROW(mytnick, kMatch, kNotSaved),
    OK_ROW(optnick, kMatch, kNotSaved),
    OK_ROW(meteam, kMatch, kNotSaved),
    OK_ROW(reward, kMatch, kNotSaved),
    OK_ROW(rewardb1, kMatch, kNotSaved),
    OK_ROW(rewardb2, kMatch, kNotSaved),
    OK_ROW(rewardb3, kMatch, kNotSaved),
    OK_ROW(defw, kDisplay, kNotSaved),
    OK_ROW(defh, kDisplay, kNotSaved),
    OK_ROW(movebck, kDisplay, kNotSaved, real(0, std::numeric_limits<double>::max())),
    OK_ROW(bck_pitch, kDisplay, kNotSaved),
    OK_ROW(mapcol, kDisplay, kNotSaved),
};
#undef OK_ROW

// "name[a][b]" -> name and indices.
bool split_indices(std::string_view f, std::string_view& name, std::vector<long long>& idx) {
  std::size_t b = f.find('[');
  name = f.substr(0, b);
  // With "lvlck[0][3]" the first brackets are at 5 and 7, so b moves to 8 for the next index;
  // after the second one e + 1 is 11, the length, and b becomes npos to end the loop.
  while (b != std::string_view::npos) {
    std::size_t e = f.find(']', b);
    if (e == std::string_view::npos) return false;
    long long v = 0;
    if (!to_ll(f.substr(b + 1, e - b - 1), v)) return false;
    idx.push_back(v);
    b = e + 1 < f.size() ? (f[e + 1] == '[' ? e + 1 : std::string_view::npos)
                         : std::string_view::npos;
    // Text after a closing bracket that opens no new index, as in "lv[0]x", is an error rather
    // than ignored.
    if (b == std::string_view::npos && e + 1 < f.size()) return false;
  }
  return true;
}

}  // namespace

std::span<const GameField> game_fields() {
  return kGameFields;
}

const GameField* game_field(std::string_view name) {
  for (const GameField& f : kGameFields)
    if (f.name == name) return &f;
  return nullptr;
}

const FieldRange* field_range(std::string_view name) {
  const GameField* f = game_field(name);
  // Points into the table, which lasts for the whole run, so a caller may keep it.
  return f && f->range ? &*f->range : nullptr;
}

bool set_field(GameState& g, std::string_view field, std::string_view value, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::string_view name;
  std::vector<long long> idx;
  if (!split_indices(field, name, idx)) return fail("bad index in field name");
  const GameField* f = game_field(name);
  if (!f || !f->set) return fail(idx.empty() ? "unknown field" : "field takes no index");
  // Reading *f->range needs no test: the row overload that fills in a setter also fills in a
  // range.
  std::string why = f->set(g, name, idx, value, *f->range);
  if (!why.empty()) return fail(std::move(why));
  return true;
}

void to_json(nlohmann::json& j, const GameState& g) {
  // Starts from a fresh object, dropping whatever j held; the library's default object sorts its
  // keys, so the dump is in name order, not table order.
  j = nlohmann::json::object();
  for (const GameField& f : kGameFields) f.dump(j, f.name, g);
}

}  // namespace ok
