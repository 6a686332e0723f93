// Compiled by check.cmake with OK_PROBE_EN and OK_PROBE_KO set to string
// literals: a catalogue text built from them.
#include "platform/text.h"

constexpr ok::Text kProbe{OK_PROBE_EN, OK_PROBE_KO};
static_assert(!kProbe.en.empty());
