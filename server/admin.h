// Operator commands on the server's database file: coupons and player accounts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace ok {

struct CouponAddArgs {
  std::string type;
  std::int64_t amount = 0;
  std::optional<std::string> code;  ///< generated from the CSPRNG when missing
  std::int64_t uses = 1;
  std::optional<std::string> expires;
};

/// Each returns the process exit code; results go to out, problems to err.
int admin_coupon_add(const std::string& db_path, const CouponAddArgs& args, std::ostream& out,
                     std::ostream& err);
int admin_coupon_list(const std::string& db_path, std::ostream& out, std::ostream& err);
int admin_coupon_revoke(const std::string& db_path, const std::string& code, std::ostream& out,
                        std::ostream& err);
int admin_account_add(const std::string& db_path, const std::string& label, std::ostream& out,
                      std::ostream& err);

}  // namespace ok
