// The operator commands through the real binary: adding, listing and revoking coupons, and
// accounts whose token is printed once and stored only as a hash.

#include <algorithm>
#include <regex>

#include "fixture.h"
#include "server/db.h"

namespace ok::test {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and database path, and account ids and coupon lists don't carry over.
class AdminTest : public ::testing::Test {
 protected:
  CommandResult admin(std::vector<std::string> args) const {
    // --db goes in front because it is an option of the program, not of the subcommand that
    // follows.
    args.insert(args.begin(), {"--db", db_});
    return run_server_command(args);
  }
  TempDir dir_;
  // Uses dir_, which therefore has to be declared first.
  std::string db_ = dir_.file("admin.db");
};

TEST_F(AdminTest, AddPrintsTheCodeGeneratedOrGiven) {
  const CommandResult gen = admin({"coupon", "add", "--type", "m", "--amount", "100"});
  ASSERT_EQ(gen.exit_code, 0) << gen.err;
  // The code is the only output, with one newline, so a script can take stdout as it is.
  EXPECT_TRUE(std::regex_match(gen.out, std::regex("[A-Z0-9]{12}\n"))) << gen.out;
  const CommandResult given =
      admin({"coupon", "add", "--type", "sm", "--amount", "5", "--code", "abcDEF123456"});
  ASSERT_EQ(given.exit_code, 0) << given.err;
  // A code given in mixed case is stored and printed in capitals.
  EXPECT_EQ(given.out, "ABCDEF123456\n");
  // Generated codes differ.
  const CommandResult again = admin({"coupon", "add", "--type", "m", "--amount", "100"});
  EXPECT_NE(again.out, gen.out);
}

TEST_F(AdminTest, AddRefusesBadValues) {
  // Puts one coupon in the database, for the duplicate case below and for the final count.
  ASSERT_EQ(
      admin({"coupon", "add", "--type", "m", "--amount", "1", "--code", "AAAAAAAAAAAA"}).exit_code,
      0);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  // Exit code 1 is a refusal by the store, 2 a bad value found by the command itself. 4294967296
  // is 2^32 and 65536 is 2^16, each one past the largest unsigned value of that width. The codes
  // with a dash or a quote have the right length of 12, so only the character is wrong. The dates
  // are a day that does not exist, one without zero padding and one in the past.
  const std::vector<Case> cases = {
      {{"--type", "m", "--amount", "1", "--code", "AAAAAAAAAAAA"}, 1},  // exists
      {{"--type", "x", "--amount", "1"}, 105},                          // CLI11 validation
      {{"--type", "m"}, 106},                                           // missing amount
      {{"--type", "m", "--amount", "-1"}, 2},
      {{"--type", "m", "--amount", "4294967296"}, 2},
      {{"--type", "sm", "--amount", "65536"}, 2},
      {{"--type", "m", "--amount", "1", "--code", "SHORT"}, 2},
      {{"--type", "m", "--amount", "1", "--code", "AAAA-AAAAAAA"}, 2},
      {{"--type", "m", "--amount", "1", "--code", "AAAAAAAAAAA'"}, 2},
      {{"--type", "m", "--amount", "1", "--uses", "0"}, 2},
      {{"--type", "m", "--amount", "1", "--expires", "2030-02-30"}, 2},
      {{"--type", "m", "--amount", "1", "--expires", "2030-2-3"}, 2},
      {{"--type", "m", "--amount", "1", "--expires", "2001-01-01"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"coupon", "add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = admin(args);
    EXPECT_NE(r.exit_code, 0) << c.args.back();
    // Codes from 100 up belong to CLI11, so for those cases any failure is enough.
    if (c.exit_code < 100) {
      EXPECT_EQ(r.exit_code, c.exit_code) << c.args.back() << ": " << r.err;
    }
  }
  const CommandResult list = admin({"coupon", "list"});
  // Only the first coupon was stored; a refused case that still left a row would add a third line.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
}

TEST_F(AdminTest, ListShowsEachCodeWithItsState) {
  ASSERT_EQ(admin({"coupon", "add", "--type", "m", "--amount", "100", "--code", "ACTIVE000001",
                   "--uses", "4", "--expires", "2099-01-31"})
                .exit_code,
            0);
  ASSERT_EQ(
      admin({"coupon", "add", "--type", "sm", "--amount", "3", "--code", "REVOKED00001"}).exit_code,
      0);
  // Revoking in lower case must find the code stored in capitals.
  const CommandResult rev = admin({"coupon", "revoke", "--code", "revoked00001"});
  ASSERT_EQ(rev.exit_code, 0) << rev.err;
  const CommandResult list = admin({"coupon", "list"});
  ASSERT_EQ(list.exit_code, 0);
  // The " +" between columns leaves their widths free. An unused coupon shows all its uses, here
  // 4/4.
  EXPECT_TRUE(
      std::regex_search(list.out, std::regex("ACTIVE000001 +m +100 +4/4 +2099-01-31 +active")))
      << list.out;
  // Without --uses and --expires a coupon has one use and "-" for its date. Revoking keeps the row
  // and changes its state.
  EXPECT_TRUE(std::regex_search(list.out, std::regex("REVOKED00001 +sm +3 +1/1 +- +revoked")))
      << list.out;
  const CommandResult missing = admin({"coupon", "revoke", "--code", "NOSUCHCODE00"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("no coupon"), std::string::npos);
}

TEST_F(AdminTest, AccountTokenIsPrintedOnceAndStoredOnlyAsAHash) {
  const CommandResult a = admin({"account", "add", "--label", "tester"});
  const CommandResult b = admin({"account", "add"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_TRUE(std::regex_match(a.out, std::regex("1\\.[0-9a-f]{64}\n"))) << a.out;
  // The number before the dot is the account id, so the second account of a new database gets 2.
  // The label may be left out.
  EXPECT_TRUE(std::regex_match(b.out, std::regex("2\\.[0-9a-f]{64}\n"))) << b.out;
  const std::string token = a.out.substr(0, a.out.size() - 1);
  // Drops "1.", which is two characters because the first account's id has one digit.
  const std::string secret = token.substr(2);
  // Neither the database nor its write-ahead log holds the secret.
  for (const char* suffix : {"", "-wal"}) {
    // The log is searched too, because in WAL mode recent writes may not have reached the main
    // file yet.
    const std::string bytes = read_file(db_ + suffix);
    EXPECT_EQ(bytes.find(secret), std::string::npos) << suffix;
  }
  Db db(db_);
  Stmt q = db.prepare("SELECT length(token_hash) FROM accounts ORDER BY id");
  ASSERT_TRUE(q.step());
  // The stored value is 32 long, while the printed secret has 64 hex digits, so a plain copy of it
  // would fail here.
  EXPECT_EQ(q.int_at(0), 32);
}

// Opening an SQLite path normally creates the file, so a typing error in --db would otherwise
// leave an empty database behind and look like an empty list.
TEST_F(AdminTest, ListAndRevokeDoNotCreateAMistypedDatabase) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"coupon", "list"},
        std::vector<std::string>{"coupon", "revoke", "--code", "AAAAAAAAAAAA"}}) {
    const CommandResult r = admin(args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("no database"), std::string::npos) << r.err;
  }
  // Checked after both commands, so a file left by either one fails the test.
  EXPECT_FALSE(std::filesystem::exists(db_));
}

TEST_F(AdminTest, HelpListsEveryCommand) {
  // Calls the binary without the fixture's --db, as help has to work with no database named.
  const CommandResult top = run_server_command({"--help"});
  EXPECT_EQ(top.exit_code, 0);
  for (const char* word : {"--config", "--listen", "--port", "--db", "--tz", "coupon add",
                           "coupon list", "coupon revoke", "account add", "coupon_fail_limit"}) {
    EXPECT_NE(top.out.find(word), std::string::npos) << word;
  }
  // A subcommand has its own help, where its options are looked for.
  const CommandResult add = run_server_command({"coupon", "add", "--help"});
  for (const char* word : {"--type", "--amount", "--code", "--uses", "--expires"}) {
    EXPECT_NE(add.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace ok::test
