#include "economy/coupon_redeemer.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "state/saves.h"
#include "ui/menu_kit.h"

namespace ok {
void CouponRedeemer::enter() {
  list_ = {""};
  coupon_load(type_->key, list_);
  lastcode_.clear();
  getcoupon_ = 0;
  for (const Request& r : requests_) engine().http().cancel(r.handle);
  requests_.clear();
}

void CouponRedeemer::start() {
  if (!engine().device().online()) {
    show_message(kMenuTexts.no_network);
    return;
  }
  getcoupon_ = engine().dialogs().text_entry(std::string(tr(kCouponTexts.prompt)), "", lang_ko());
}

bool CouponRedeemer::on_async(const AsyncEvent& e) {
  if (e.kind == AsyncEvent::Kind::Dialog && getcoupon_ != 0 && e.handle == getcoupon_) {
    getcoupon_ = 0;
    if (e.status == 1) entered(e.text);
    return true;
  }
  if (e.kind != AsyncEvent::Kind::Http) return false;
  const auto it = std::find_if(requests_.begin(), requests_.end(),
                               [&](const Request& r) { return r.handle == e.handle; });
  if (it == requests_.end()) return false;
  const bool whole = e.status == 1;
  if (it->attempts < kCouponAttempts && coupon_retry_worth(whole, e.http_status)) {
    // The reply was lost on the way: the same id cannot be paid twice.
    ++it->attempts;
    it->handle = engine().http().get(it->url, kCouponTimeoutMs);
    return true;
  }
  const Request req = *it;
  requests_.erase(it);
  answered(req, e);
  return true;
}

bool CouponRedeemer::used(const std::string& code) const {
  if (std::find(list_.begin(), list_.end(), code) != list_.end()) return true;
  // A code still being checked counts as used: sending it twice could take
  // two uses of a code meant once per device.
  return std::any_of(requests_.begin(), requests_.end(),
                     [&](const Request& r) { return r.code == code; });
}

void CouponRedeemer::entered(const std::string& text) {
  const std::string code = coupon_upper(text);
  if (!coupon_well_formed(code)) {
    show_message(kCouponTexts.wrong_input);
    return;
  }
  if (used(code)) {
    show_message(kCouponTexts.already_used);
    return;
  }
  const auto earlier = std::find_if(unanswered_.begin(), unanswered_.end(),
                                    [&](const auto& u) { return u.first == code; });
  const std::string id = earlier != unanswered_.end() ? earlier->second : new_request_id();
  const std::string url = coupon_url(settings().coupon_server, *type_, code, id);
  const int handle = engine().http().get(url, kCouponTimeoutMs);
  requests_.push_back({handle, code, id, url, 1});
  lastcode_ = code;
}

void CouponRedeemer::answered(const Request& req, const AsyncEvent& e) {
  const auto earlier = std::find_if(unanswered_.begin(), unanswered_.end(),
                                    [&](const auto& u) { return u.first == req.code; });
  if (coupon_retry_worth(e.status == 1, e.http_status)) {
    if (earlier == unanswered_.end()) unanswered_.emplace_back(req.code, req.id);
  } else if (earlier != unanswered_.end()) {
    unanswered_.erase(earlier);
  }
  if (e.status == 1 && e.http_status == 429) {
    // Too many wrong codes from this network: not an answer about this code.
    show_message(kCouponTexts.try_later);
    return;
  }
  // Only a whole 200 reply carries an answer; anything else (no reply, a
  // timeout, an error page) leaves everything as it was.
  if (e.status != 1 || e.http_status != 200) {
    engine().dialogs().message(coupon_server_down_text(e.http_status, lang_ko()), lang_ko());
    return;
  }
  const CouponReply reply = read_coupon_reply(e.text, type_->max_amount);
  switch (reply.kind) {
    case CouponReply::Kind::kInvalid:
      show_message(kCouponTexts.invalid);
      return;
    case CouponReply::Kind::kStrange:
      engine().dialogs().message(coupon_server_down_text(e.http_status, lang_ko()), lang_ko());
      return;
    case CouponReply::Kind::kAmount:
      credit(req.code, reply.amount);
      return;
  }
}

void CouponRedeemer::credit(const std::string& code, std::int64_t amount) {
  GameState& g = gs();
  const std::int64_t before = g.*type_->balance;
  const std::vector<std::string> list = list_;
  // The credit, the used code and the profile go to disk in one commit:
  // never the code without its Meteor, nor the Meteor without its code.
  SaveGroup group;
  type_->credit(g, amount);
  // At a balance's ceiling the player is told what actually arrived.
  const std::int64_t credited = g.*type_->balance - before;
  if (list_.size() == 1 && list_.front().empty())
    list_.front() = code;
  else
    list_.push_back(code);
  coupon_save(type_->key, list_);
  storage_save();
  if (group.commit() != SaveResult::kOk) {
    // Nothing reached the disk (the failure has been shown): crediting in
    // memory alone would let a later save keep the Meteor without the code.
    g.*type_->balance = before;
    list_ = list;
    return;
  }
  if (g.sfxvol == 1) engine().audio().play("snd_coin");
  engine().dialogs().message(coupon_success_text(*type_, credited, lang_ko()), lang_ko());
}

}  // namespace ok
