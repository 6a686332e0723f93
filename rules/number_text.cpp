#include "rules/number_text.h"

namespace ok {

std::string commadraw(std::string_view digits) {
  std::string out;
  if (!digits.empty() && digits.front() == '-') {
    out += '-';
    digits.remove_prefix(1);
  }
  // A "," before every group of three digits counted from the right.
  const std::size_t n = digits.size();
  out.reserve(out.size() + n + n / 3);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string commadraw(std::uint64_t value) {
  return commadraw(std::to_string(value));
}

}  // namespace ok
