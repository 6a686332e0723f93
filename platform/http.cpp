#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace ok {
namespace {

bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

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

std::string too_large_message() {
  return "reply larger than " + std::to_string(HttpClient::kMaxBody) + " bytes";
}

struct Transfer {
  int handle = 0;
  CURL* easy = nullptr;
  std::string body;
  bool too_large = false;
  char error[CURL_ERROR_SIZE] = {};
};

size_t on_write(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > HttpClient::kMaxBody) {
    t->too_large = true;
    return 0;  // anything but n aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::map<int, std::unique_ptr<Transfer>> running;
  std::vector<HttpReply> ready;  // failures decided before any transfer started
  int next_handle = 1;
  bool offline = false;

  Impl() {
    if (curl_ready()) multi = curl_multi_init();
  }

  ~Impl() {
    for (auto& [h, t] : running) drop(*t);
    if (multi) curl_multi_cleanup(multi);
  }

  void drop(Transfer& t) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void fail_later(int handle, std::string why) {
    ready.push_back(HttpReply{handle, false, 0, {}, std::move(why)});
  }

  bool start(Transfer& t, const std::string& url, int timeout_ms) {
    CURL* e = t.easy;
    const long timeout = timeout_ms > 0 ? timeout_ms : kDefaultTimeoutMs;
    bool good = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                                    static_cast<curl_off_t>(kMaxBody)) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_write) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    good = good && curl_easy_setopt(e, CURLOPT_USERAGENT, "Orbitkick") == CURLE_OK;
    return good && curl_multi_add_handle(multi, e) == CURLM_OK;
  }

  HttpReply finish(Transfer& t, CURLcode result) {
    HttpReply r;
    r.handle = t.handle;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (result == CURLE_OK) {
      r.ok = true;
      r.body = std::move(t.body);
    } else if (t.too_large || result == CURLE_FILESIZE_EXCEEDED) {
      r.error = too_large_message();
    } else {
      r.error = t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(result));
    }
    return r;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

int HttpClient::get(const std::string& url, int timeout_ms) {
  const int handle = impl_->next_handle++;
  if (impl_->offline) {
    impl_->fail_later(handle, "network is off");
    return handle;
  }
  if (!http_scheme(url)) {
    impl_->fail_later(handle, "not an http or https address");
    return handle;
  }
  if (!impl_->multi) {
    impl_->fail_later(handle, "HTTP is not available");
    return handle;
  }
  auto t = std::make_unique<Transfer>();
  t->handle = handle;
  t->easy = curl_easy_init();
  if (!t->easy) {
    impl_->fail_later(handle, "HTTP is not available");
    return handle;
  }
  if (!impl_->start(*t, url, timeout_ms)) {
    impl_->drop(*t);
    impl_->fail_later(handle, "could not start the request");
    return handle;
  }
  impl_->running.emplace(handle, std::move(t));
  return handle;
}

void HttpClient::poll(std::vector<HttpReply>& done) {
  for (HttpReply& r : impl_->ready) done.push_back(std::move(r));
  impl_->ready.clear();
  if (impl_->running.empty()) return;

  int still_running = 0;
  curl_multi_perform(impl_->multi, &still_running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = reinterpret_cast<Transfer*>(priv);
    if (!t) continue;
    const CURLcode result = msg->data.result;  // msg is invalid once the handle goes
    const int handle = t->handle;
    done.push_back(impl_->finish(*t, result));
    impl_->drop(*t);
    impl_->running.erase(handle);
  }
}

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

void HttpClient::set_offline(bool offline) {
  impl_->offline = offline;
}
bool HttpClient::offline() const {
  return impl_->offline;
}

}  // namespace ok
