// The one table of the game state's fields: each field's name, the member
// of GameState it names, the part of the record it belongs to, whether a
// save file holds it and, for the fields the command line may set, the range
// it must stay within. The state dump, --set, the save's range check and
// the tests all walk this table, so a field is listed once.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/field_ranges.h"
#include "state/game_state.h"

namespace ok {

/// The part of the record a field belongs to (as GameState groups them).
enum class FieldGroup { kProfile, kDerived, kOptions, kSelection, kMatch, kDisplay };

struct GameField {
  std::string_view name;
  FieldGroup group;
  /// True when a save file holds the field.
  bool saved = false;
  /// Writes the field's value under its name into a JSON object.
  void (*dump)(nlohmann::json& object, std::string_view name, const GameState& g) = nullptr;
  /// Sets the field (at `index` for an array) from text: "" when done, else
  /// why not, with `g` unchanged. Null for fields --set may not change.
  std::string (*set)(GameState& g, std::string_view name, std::span<const long long> index,
                     std::string_view text, const FieldRange& range) = nullptr;
  /// True when every number the field holds lies in `range` (text fields
  /// have rules of their own and always pass).
  bool (*numbers_in_range)(const GameState& g, const FieldRange& range) = nullptr;
  /// The range of a field --set may change; none for the others.
  std::optional<FieldRange> range{};
};

/// Every field of GameState, in the record's order.
std::span<const GameField> game_fields();
/// The row of `name` (without indices), or nullptr.
const GameField* game_field(std::string_view name);
/// The range of `name` (without indices), or nullptr for a field with none.
const FieldRange* field_range(std::string_view name);

/// Sets a field by its name from text ("planet=9" as "planet" and "9",
/// "lvlck[0][3]" and "2"), for --set. False (with the reason in *error, and
/// `g` unchanged) for an unknown field, a bad index, a value that is not of
/// the field's type or one outside the field's range.
bool set_field(GameState& g, std::string_view field, std::string_view value, std::string* error);

}  // namespace ok
