/*
 * Runs the operator commands that create, list and revoke coupons and add accounts. Each command
 * opens the store inside a try block, so a standard exception becomes a message and exit code 1;
 * coupon arguments that fail a check return 2 before the database is opened. Listing and revoking
 * first call require_existing(), while the two adding commands skip that test.
 */
#include "server/admin.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <ostream>

#include "server/account_store.h"
#include "server/coupon_rules.h"
#include "server/coupon_store.h"
#include "server/db.h"
#include "server/server_clock.h"
#include "server/store.h"

namespace ok {

namespace {

std::string now_iso() {
  return utc_iso(std::chrono::system_clock::now());
}

std::unique_ptr<Store> open_db(const std::string& path) {
  auto db = open_store(path);
  db->init_schema();
  return db;
}

/// Listing or revoking on a mistyped path should say so, not create an empty database.
bool require_existing(const std::string& path, std::ostream& err) {
  if (is_postgres_url(path)) return true;  // the server refuses a database that is not there
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  err << "error: no database at " << path << "\n";
  return false;
}

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The first matching state wins, so a revoked coupon that is also expired shows as revoked. Dates
// in YYYY-MM-DD form sort as text in calendar order, and a coupon that expires today is not yet
// expired.
std::string state_of(const CouponRow& r, const std::string& today) {
  if (r.revoked) return "revoked";
  if (r.expires && *r.expires < today) return "expired";
  if (r.uses_left == 0) return "used up";
  return "active";
}

}  // namespace

int admin_coupon_add(const std::string& db_path, const CouponAddArgs& a, std::ostream& out,
                     std::ostream& err) {
  const CouponType* type = find_coupon_type(a.type);
  if (!type) {
    err << "error: --type must be m or sm\n";
    return 2;
  }
  if (a.amount < 0 || a.amount > type->max_amount) {
    err << "error: --amount for " << type->name << " must be from 0 to " << type->max_amount
        << "\n";
    return 2;
  }
  if (a.uses < 1 || a.uses > 1000000000) {
    err << "error: --uses must be from 1 to 1000000000\n";
    return 2;
  }
  if (a.expires) {
    if (!is_iso_date(*a.expires)) {
      err << "error: --expires must be a date YYYY-MM-DD\n";
      return 2;
    }
    if (*a.expires < local_date(std::time(nullptr))) {
      err << "error: --expires " << *a.expires << " is already past\n";
      return 2;
    }
  }
  std::optional<std::string> given;
  if (a.code) {
    // Upper-cased before the check, so a code typed in small letters is accepted.
    given = upper(*a.code);
    if (!is_coupon_code(*given)) {
      err << "error: --code must be 12 letters A-Z and digits 0-9\n";
      return 2;
    }
  }
  try {
    auto db = open_db(db_path);
    NewCoupon c{given.value_or(""), a.type, a.amount, a.uses, a.expires};
    // A generated code that is already taken is replaced by a fresh one: attempts 0 to 10 allow
    // eleven tries. A given code gets a single try, since repeating it would offer the same code.
    for (int attempt = 0;; ++attempt) {
      if (!given) c.code = generate_coupon_code();
      if (db->coupon_add(c, now_iso())) break;
      if (given) {
        err << "error: code " << c.code << " exists already\n";
        return 1;
      }
      if (attempt == 10) {
        err << "error: could not find an unused code\n";
        return 1;
      }
    }
    out << c.code << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
}

int admin_coupon_list(const std::string& db_path, std::ostream& out, std::ostream& err) {
  if (!require_existing(db_path, err)) return 1;
  try {
    auto db = open_db(db_path);
    const std::string today = local_date(std::time(nullptr));
    // setw applies to the next item only, so each column sets its width again; the header and the
    // rows must use the same widths to line up.
    out << std::left << std::setw(14) << "CODE" << std::setw(6) << "TYPE" << std::setw(12)
        << "AMOUNT" << std::setw(14) << "USES LEFT" << std::setw(12) << "EXPIRES" << std::setw(9)
        << "STATE"
        << "CREATED\n";
    for (const CouponRow& r : db->coupon_list()) {
      // Joined into one string first, so that setw pads the whole "3/10" and not just the 3.
      const std::string uses = std::to_string(r.uses_left) + "/" + std::to_string(r.max_uses);
      out << std::left << std::setw(14) << r.code << std::setw(6) << r.type << std::setw(12)
          << r.amount << std::setw(14) << uses << std::setw(12) << r.expires.value_or("-")
          << std::setw(9) << state_of(r, today) << r.created_at << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
}

int admin_coupon_revoke(const std::string& db_path, const std::string& code, std::ostream& out,
                        std::ostream& err) {
  if (!require_existing(db_path, err)) return 1;
  try {
    auto db = open_db(db_path);
    // Upper-cased as in admin_coupon_add(), so the lookup matches the form given codes are stored
    // in.
    const std::string c = upper(code);
    if (!db->coupon_revoke(c)) {
      err << "error: no coupon " << c << "\n";
      return 1;
    }
    out << "revoked " << c << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
}

int admin_account_add(const std::string& db_path, const std::string& label, std::ostream& out,
                      std::ostream& err) {
  try {
    auto db = open_db(db_path);
    const NewAccount acc = db->account_add(label, now_iso());
    // Only the token goes to out, so it can be captured without the notice, which goes to err.
    out << acc.token << "\n";
    err << "account " << acc.id << " created; its token is shown only this once\n";
    return 0;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace ok
