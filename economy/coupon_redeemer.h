// Coupon redemption as the two currency screens run it: the used-code list
// of one coupon type, the code entry, the check request and the credit of
// the answer, once per device.
#pragma once

#include <string>
#include <vector>

#include "economy/coupon.h"
#include "platform/events.h"

namespace ok {

class CouponRedeemer {
 public:
  explicit CouponRedeemer(const CouponType& type) : type_(&type) {}

  /// Screen entry: loads the used codes; nothing pending.
  void enter();
  /// The coupon control was tapped: the network test, then the code entry.
  void start();
  /// Handles the answers this redeemer asked for; true when `e` was one.
  bool on_async(const AsyncEvent& e);
  /// A check is on its way; its answer must be seen before the screen ends,
  /// or a code the server has already taken would be lost.
  bool waiting() const { return !requests_.empty(); }

  const CouponType& type() const { return *type_; }
  /// Codes of this type redeemed on this device; one empty string when none.
  const std::vector<std::string>& list() const { return list_; }
  /// Handle of the open code entry, 0 for none.
  int getcoupon() const { return getcoupon_; }
  /// Handle of the latest check request, 0 for none.
  int httpget() const { return requests_.empty() ? 0 : requests_.back().handle; }
  /// Code of the latest check request.
  const std::string& lastcode() const { return lastcode_; }

 private:
  struct Request {
    int handle = 0;  ///< of the send in flight
    std::string code;
    std::string id;   ///< the request id: a resend is the same redemption
    std::string url;  ///< with that id
    int attempts = 1;
  };
  void entered(const std::string& text);
  void answered(const Request& req, const AsyncEvent& e);
  void credit(const std::string& code, std::int64_t amount);
  bool used(const std::string& code) const;

  const CouponType* type_;
  std::vector<std::string> list_{""};
  int getcoupon_ = 0;
  /// Every check still on its way, oldest first: each answer credits its own code.
  std::vector<Request> requests_;
  std::string lastcode_;
  /// Codes whose check got no answer, with the id it went with: checking the code again
  /// sends that id again, so a use the server took before its reply was lost comes back.
  std::vector<std::pair<std::string, std::string>> unanswered_;
};

}  // namespace ok
