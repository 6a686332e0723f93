/*
 * Loads libcurl at run time and hands out a table of its functions. The first curl_api() call runs
 * load_curl(), which opens the library, fills every CurlApi field through bind() and then runs
 * curl's global set-up. If one of these steps fails there is no table, and callers get null.
 */
#include "platform/detail/curl_api.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>

namespace ok::detail {

namespace {

template <class F>
bool bind(void* lib, const char* name, F& f) {
  // F is deduced from the field passed in, so each symbol is cast to the type curl's own header
  // declares for it.
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

std::optional<CurlApi> load_curl() {
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "orbitkick: no HTTP: %s\n", dlerror());
    return std::nullopt;
  }
  CurlApi a{};
  // The chain stops at the first missing name, so dlerror() below still describes that one.
  const bool all = bind(lib, "curl_global_init", a.global_init) &&
                   bind(lib, "curl_easy_init", a.easy_init) &&
                   bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                   bind(lib, "curl_easy_setopt", a.easy_setopt) &&
                   bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                   bind(lib, "curl_easy_strerror", a.easy_strerror) &&
                   bind(lib, "curl_multi_init", a.multi_init) &&
                   bind(lib, "curl_multi_cleanup", a.multi_cleanup) &&
                   bind(lib, "curl_multi_add_handle", a.multi_add_handle) &&
                   bind(lib, "curl_multi_remove_handle", a.multi_remove_handle) &&
                   bind(lib, "curl_multi_perform", a.multi_perform) &&
                   bind(lib, "curl_multi_info_read", a.multi_info_read) &&
                   bind(lib, "curl_multi_poll", a.multi_poll) &&
                   bind(lib, "curl_slist_append", a.slist_append) &&
                   bind(lib, "curl_slist_free_all", a.slist_free_all);
  if (!all) {
    std::fprintf(stderr, "orbitkick: no HTTP: libcurl lacks %s\n", dlerror());
    return std::nullopt;
  }
  // The library stays loaded for the run: curl_global_init is once per process.
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return a;
}

}  // namespace

const CurlApi* curl_api() {
  // A failed load is kept too: later calls return null without trying again.
  static const std::optional<CurlApi> api = load_curl();
  return api ? &*api : nullptr;
}

}  // namespace ok::detail
