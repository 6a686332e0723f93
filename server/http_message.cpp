/*
 * Turns the raw pieces of a request into decoded text and looks them up. split_target cuts the
 * target at the first "?", decodes the path and passes the rest to parse_query, which splits it
 * into pairs before url_decode touches them, so an escaped "&" stays inside its value. The lookups
 * walk lists kept in arrival order, so repeated names survive and the first one wins.
 */
#include "server/http_message.h"

#include <strings.h>

namespace ok {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool same_name(std::string_view a, std::string_view b) {
  // Sizes are compared first, because string_view data need not end in a NUL.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct Reason {
  int status;
  const char* text;
};

constexpr Reason kReasons[] = {
    {400, "bad request"},        {401, "unauthorized"},          {404, "not found"},
    {405, "method not allowed"}, {408, "request timeout"},       {411, "length required"},
    {413, "payload too large"},  {414, "uri too long"},          {429, "too many requests"},
    {431, "headers too large"},  {500, "internal error"},        {501, "not implemented"},
    {503, "unavailable"},        {505, "version not supported"},
};

}  // namespace

std::size_t HttpRequest::header_count(std::string_view name) const {
  std::size_t n = 0;
  for (const auto& [k, v] : headers) n += same_name(k, name) ? 1 : 0;
  return n;
}

// Tells a missing key (0) from an empty one, which param() cannot, and shows repeats.
std::size_t HttpRequest::param_count(std::string_view key) const {
  std::size_t n = 0;
  for (const auto& [k, v] : params) n += k == key ? 1 : 0;
  return n;
}

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (same_name(k, name)) return v;
  }
  return {};
}

std::string HttpRequest::param(std::string_view key) const {
  for (const auto& [k, v] : params) {
    if (k == key) return v;
  }
  return {};
}

std::string url_decode(std::string_view s, bool plus_as_space) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Needs two characters after the percent sign; a cut-off or non-hex escape is copied as it
    // stands. Decoding is a single pass, so "%2541" gives "%41".
    if (c == '%' && i + 2 < s.size()) {
      const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_as_space && c == '+' ? ' ' : c);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (part.empty()) continue;
    const auto eq = part.find('=');
    if (eq == std::string_view::npos) {
      out.emplace_back(url_decode(part, true), std::string());
    } else {
      // Only the first "=" divides: "a=b=c" is key "a" with value "b=c".
      out.emplace_back(url_decode(part.substr(0, eq), true), url_decode(part.substr(eq + 1), true));
    }
  }
  return out;
}

void split_target(HttpRequest& req) {
  const std::string_view t = req.target;
  const auto q = t.find('?');
  // A "+" in the path stays a plus; only query parts read it as a space.
  req.path = url_decode(t.substr(0, q), false);
  req.params = q == std::string_view::npos ? decltype(req.params){} : parse_query(t.substr(q + 1));
}

std::string status_reason(int status) {
  for (const Reason& r : kReasons) {
    if (r.status == status) return r.text;
  }
  // A status outside the table still gets a text, such as "error 418".
  return "error " + std::to_string(status);
}

}  // namespace ok
