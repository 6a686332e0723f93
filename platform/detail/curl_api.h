// Inside the HTTP layer: libcurl, loaded the first time the game goes on the
// network instead of at start-up, so a start that needs no network does not
// pay for the library and the long chain of TLS and name libraries behind it.
// Only platform/http.cpp and platform/curl_api.cpp include it.
#pragma once

#include <curl/curl.h>

namespace ok::detail {

/// The libcurl functions the game calls, named without their prefix.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

/// libcurl loaded and initialised once per run; null when it cannot be
/// loaded or initialised (HTTP then fails each request cleanly).
const CurlApi* curl_api();

}  // namespace ok::detail
