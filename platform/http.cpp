/*
 * Runs HTTP requests through libcurl's multi interface without threads. send() gives each request
 * a handle, then either queues an immediate failure in `ready` or starts a Transfer that stays in
 * `running`. Each poll() first hands out `ready`, then lets libcurl advance and turns every
 * finished Transfer into a reply before freeing it. Replayed replies take the same `ready` queue,
 * so callers collect recorded and live results alike. One multi handle, made on first need, is
 * shared by all transfers and must outlive them.
 */
#include "platform/http.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <utility>

#include "platform/detail/curl_api.h"

namespace ok {

// Four 32-bit draws give eight hex digits each, 32 in total. Digits come out lowest four bits
// first, so a draw of 1 reads "10000000"; the order does not matter for an id.
std::string new_request_id() {
  // Not the game's seeded streams: ids must differ between runs and devices.
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = rd();
    for (int j = 0; j < 8; ++j, v >>= 4) id += kHex[v & 15];
  }
  return id;
}
namespace {

bool http_scheme(const std::string& url) {
  auto starts = [&url](const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
      if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) !=
                                 static_cast<unsigned char>(prefix[i])) {
        return false;
      }
    }
    return i < url.size();  // something after the scheme
  };
  return starts("http://") || starts("https://");
}

std::string too_large_message(std::size_t max_body) {
  return "reply larger than " + std::to_string(max_body) + " bytes";
}

bool header_name_ok(const std::string& name) {
  if (name.empty()) return false;
  // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

// No line break or zero byte, so a value cannot start a header of its own.
bool header_value_ok(const std::string& value) {
  // The explicit length 3 keeps the zero byte in the search set; without it the string would end
  // before it.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// State of one request. libcurl holds raw pointers to this object and to its error buffer, so it
// must keep its address until drop(); that is why it lives behind a unique_ptr.
struct Transfer {
  int handle = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t max_body = HttpClient::kMaxBody;
  std::string body;
  bool too_large = false;
  char error[CURL_ERROR_SIZE] = {};
};

// libcurl calls this for each piece of the body. With a limit of 65536 and 65000 bytes stored, a
// piece of 1000 is refused whole, and too_large lets finish() tell this abort from other write
// errors.
size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->max_body) {
    t->too_large = true;
    return 0;  // anything but n aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

struct HttpClient::Impl {
  const detail::CurlApi* C = nullptr;
  CURLM* multi = nullptr;
  std::map<int, std::unique_ptr<Transfer>> running;
  // Replies given to replay() wait here too.
  std::vector<HttpReply> ready;  // failures decided before any transfer started
  int next_handle = 1;
  bool offline = false;
  bool replaying = false;

  // Transfers leave the multi handle before it is cleaned up. C is set whenever `running` has
  // entries, since send() passes ensure_multi() first.
  ~Impl() {
    for (auto& [h, t] : running) drop(*t);
    if (multi) C->multi_cleanup(multi);
  }

  // The library is loaded by the first request that goes out.
  bool ensure_multi() {
    // A failed load or init leaves multi null, so the next request tries again.
    if (!multi && (C = detail::curl_api())) multi = C->multi_init();
    return multi != nullptr;
  }

  // Frees the libcurl side of a transfer; the caller erases the Transfer itself. The header list
  // goes last because libcurl uses it without copying. send() also calls this when start() fails
  // halfway.
  void drop(Transfer& t) {
    C->multi_remove_handle(multi, t.easy);
    C->easy_cleanup(t.easy);
    t.easy = nullptr;
    C->slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void fail_later(int handle, std::string why) {
    ready.push_back(HttpReply{handle, false, 0, {}, std::move(why)});
  }

  // Sets every option, then hands the transfer to the multi handle. The first failure turns `good`
  // false and skips the remaining options; on false the caller must still drop() the transfer.
  bool start(Transfer& t, const HttpRequest& req) {
    CURL* e = t.easy;
    const long timeout = req.timeout_ms > 0 ? req.timeout_ms : kDefaultTimeoutMs;
    bool good = C->easy_setopt(e, CURLOPT_URL, req.url.c_str()) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    if (req.method == HttpMethod::Put) {
      // The body is copied, so the request does not depend on the caller's string.
      good = good && C->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(req.body.size())) == CURLE_OK;
      // The size has to be set before this call: libcurl copies that many bytes, and without it
      // would stop at the first zero byte.
      good = good && C->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, req.body.data()) == CURLE_OK;
      good = good && C->easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK;
    } else {
      good = good && C->easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    // No "Expect: 100-continue" round trip before a body.
    t.headers = C->slist_append(t.headers, "Expect:");
    for (const auto& [name, value] : req.headers) {
      const std::string line = name + ": " + value;
      curl_slist* more = C->slist_append(t.headers, line.c_str());
      if (!more) return false;
      t.headers = more;
    }
    good = good && t.headers && C->easy_setopt(e, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
    // Keeps libcurl from using signals for its timeouts, which could disturb the rest of the
    // process.
    good = good && C->easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout) == CURLE_OK;
    // Refuses early when the server announces too large a size; on_write() catches replies that
    // announce none.
    good = good && C->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                                  static_cast<curl_off_t>(t.max_body)) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_write) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
    // Lets poll() get from a finished easy handle back to its Transfer.
    good = good && C->easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    good = good && C->easy_setopt(e, CURLOPT_USERAGENT, "Orbitkick") == CURLE_OK;
    return good && C->multi_add_handle(multi, e) == CURLM_OK;
  }

  // Must run before drop(), as it still reads the easy handle. The status is filled in even on
  // failure, so a reply cut off for its size can carry 200 with ok false.
  HttpReply finish(Transfer& t, CURLcode result) {
    HttpReply r;
    r.handle = t.handle;
    C->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (result == CURLE_OK) {
      r.ok = true;
      r.body = std::move(t.body);
    } else if (t.too_large || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = too_large_message(t.max_body);
    } else {
      // The buffer starts zeroed, so an empty one means libcurl wrote no details and the general
      // text for the code is used.
      r.error = t.error[0] != '\0' ? std::string(t.error) : std::string(C->easy_strerror(result));
    }
    return r;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

int HttpClient::get(const std::string& url, int timeout_ms) {
  HttpRequest req;
  req.url = url;
  req.timeout_ms = timeout_ms;
  return send(req);
}

// The handle is taken before any check, so even a refused request has one for its reply. Counting
// also goes on while replaying, which keeps handles in step with a recording made by the same
// sequence of calls.
int HttpClient::send(const HttpRequest& req) {
  const int handle = impl_->next_handle++;
  if (impl_->replaying) return handle;  // its reply, if one came, is in the recording
  if (impl_->offline) {
    impl_->fail_later(handle, "network is off");
    return handle;
  }
  if (!http_scheme(req.url)) {
    impl_->fail_later(handle, "not an http or https address");
    return handle;
  }
  if (!impl_->ensure_multi()) {
    impl_->fail_later(handle, "HTTP is not available");
    return handle;
  }
  for (const auto& [name, value] : req.headers) {
    if (!header_name_ok(name) || !header_value_ok(value)) {
      impl_->fail_later(handle, "bad request header");
      return handle;
    }
  }
  auto t = std::make_unique<Transfer>();
  t->handle = handle;
  t->max_body = req.max_body > 0 ? req.max_body : kMaxBody;
  t->easy = impl_->C->easy_init();
  if (!t->easy) {
    impl_->fail_later(handle, "HTTP is not available");
    return handle;
  }
  if (!impl_->start(*t, req)) {
    impl_->drop(*t);
    impl_->fail_later(handle, "could not start the request");
    return handle;
  }
  // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to libcurl in
  // start() stay valid.
  impl_->running.emplace(handle, std::move(t));
  return handle;
}

void HttpClient::poll(std::vector<HttpReply>& done) {
  for (HttpReply& r : impl_->ready) done.push_back(std::move(r));
  impl_->ready.clear();
  // Besides saving work, this keeps C and multi from being used before a first request has loaded
  // them.
  if (impl_->running.empty()) return;

  int still_running = 0;
  impl_->C->multi_perform(impl_->multi, &still_running);
  int left = 0;
  while (CURLMsg* msg = impl_->C->multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    impl_->C->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = reinterpret_cast<Transfer*>(priv);
    if (!t) continue;
    const CURLcode result = msg->data.result;  // msg is invalid once the handle goes
    const int handle = t->handle;
    done.push_back(impl_->finish(*t, result));
    impl_->drop(*t);
    // Erased by the saved handle, because `t` is destroyed here.
    impl_->running.erase(handle);
  }
}

// A request is either still in `running` or already in `ready`. Clearing the second place too
// means a failure or replayed reply not yet collected is withheld as well.
void HttpClient::cancel(int handle) {
  auto it = impl_->running.find(handle);
  if (it != impl_->running.end()) {
    impl_->drop(*it->second);
    impl_->running.erase(it);
    return;
  }
  std::erase_if(impl_->ready, [handle](const HttpReply& r) { return r.handle == handle; });
}

bool HttpClient::busy() const {
  return !impl_->running.empty() || !impl_->ready.empty();
}

// Only moves transfers forward; finished ones stay in `running` until poll() collects them. So
// busy() can still be true after this returns true.
bool HttpClient::wait(int slice_ms) {
  if (impl_->running.empty()) return true;
  int still_running = 0;
  impl_->C->multi_perform(impl_->multi, &still_running);
  if (still_running > 0) {
    // Sleeps until a socket has activity or the slice ends, so it can return early with transfers
    // still running.
    impl_->C->multi_poll(impl_->multi, nullptr, 0, slice_ms, nullptr);
    impl_->C->multi_perform(impl_->multi, &still_running);
  }
  return still_running == 0;
}

void HttpClient::set_replaying(bool on) {
  impl_->replaying = on;
}
bool HttpClient::replaying() const {
  return impl_->replaying;
}

void HttpClient::replay(HttpReply reply) {
  impl_->ready.push_back(std::move(reply));
}

void HttpClient::set_offline(bool offline) {
  impl_->offline = offline;
}
bool HttpClient::offline() const {
  return impl_->offline;
}

}  // namespace ok
