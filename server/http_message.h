// The server's own view of one HTTP exchange, independent of the transport: the request as
// read (path decoded, query split) and the reply a route gives back.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ok {

struct HttpRequest {
  std::string method;
  std::string target;                                        ///< as sent, query included
  std::string path;                                          ///< percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> params;   ///< decoded query, in order
  std::vector<std::pair<std::string, std::string>> headers;  ///< names as sent
  std::string body;
  std::string remote_addr;

  /// How many times a header (name compared without case) or a query key occurs.
  std::size_t header_count(std::string_view name) const;
  std::size_t param_count(std::string_view key) const;
  /// The first value, or "" when absent.
  std::string header(std::string_view name) const;
  std::string param(std::string_view key) const;
};

struct HttpResponse {
  int status = 200;
  std::string content_type;  ///< empty: no body type (304)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

/// Percent-decoding; with plus_as_space, "+" reads as a space (query parts).
std::string url_decode(std::string_view s, bool plus_as_space);
/// Splits "a=1&b=2" into decoded pairs; a part without "=" is a key with an empty value.
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query);
/// Fills path and params from target.
void split_target(HttpRequest& req);

/// The short text of a refusal status ("payload too large").
std::string status_reason(int status);

}  // namespace ok
