// orbitkick-server: serves the game's time, coupon and cloud-slot endpoints, and carries the
// operator's commands for the same database file.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "server/admin.h"
#include "server/serve.h"
#include "server/server_clock.h"
#include "server/server_config.h"

// Declares the options, parses them, then builds cfg in layers: built-in defaults, the file, the
// flags. The merged result is validated and its zone set before one command or the server runs. A
// configuration error returns 2; after that the exit code comes from the command or from serve().
int main(int argc, char** argv) {
  // The database holds coupon codes and token hashes: nobody else needs to read it.
  umask(077);
  CLI::App app{"Orbitkick server: time, coupon check and cloud save slot"};
  app.footer(
      "Commands (each takes --help):\n"
      "  orbitkick-server [--config FILE] [--listen ADDR] [--port N] [--db PATH] [--tz ZONE]\n"
      "      serve until SIGTERM or SIGINT; prints \"listening on ADDR:PORT\" once bound\n"
      "  coupon add --type m|sm --amount N [--code CODE] [--uses N] [--expires YYYY-MM-DD]\n"
      "  coupon list\n"
      "  coupon revoke --code CODE\n"
      "  account add [--label TEXT]      prints the new account's token once\n"
      "Configuration file keys (key = value; flags override the file):\n"
      "  listen, port, db, tz, threads, io_threads, keep_alive_max, idle_timeout,\n"
      "  read_timeout, body_timeout, write_timeout, max_body, max_uri, max_header_bytes,\n"
      "  max_headers, max_connections, max_connections_per_address, coupon_fail_limit,\n"
      "  coupon_fail_window");

  // CLI11 keeps references to these variables and fills them during parsing, so they must stay
  // alive until then.
  std::string config_path, listen, db, tz;
  long long port = 0;
  app.add_option("--config", config_path, "Configuration file")->check(CLI::ExistingFile);
  // The option pointers are kept to ask count() later, which tells a flag left out from one given
  // with its default value.
  auto* o_listen = app.add_option("--listen", listen, "Address to listen on (default 127.0.0.1)");
  auto* o_port = app.add_option("--port", port, "Port, 0 for any free one (default 8470)")
                     ->check(CLI::Range(0LL, 65535LL));
  auto* o_db = app.add_option("--db", db, "SQLite database file (default orbitkick-server.db)");
  auto* o_tz = app.add_option("--tz", tz, "IANA time zone of the clock (default UTC)");
  // No command at all is allowed and means serving; two at once are refused.
  app.require_subcommand(0, 1);
  app.fallthrough();  // "coupon list --db PATH" works as well as "--db PATH coupon list"

  auto* coupon = app.add_subcommand("coupon", "Manage coupon codes");
  // A bare "coupon" is a usage error, so the dispatch at the end need only test its subcommands.
  coupon->require_subcommand(1);
  ok::CouponAddArgs add_args;
  std::string add_code, add_expires;
  auto* c_add = coupon->add_subcommand("add", "Add a code; prints it (generated without --code)");
  c_add->add_option("--type", add_args.type, "m (Meteor) or sm (Super Money)")
      ->required()
      ->check(CLI::IsMember({"m", "sm"}));
  c_add->add_option("--amount", add_args.amount, "Amount credited")->required();
  auto* o_code = c_add->add_option("--code", add_code, "12 letters and digits");
  c_add->add_option("--uses", add_args.uses, "Redemptions allowed (default 1)");
  auto* o_expires =
      c_add->add_option("--expires", add_expires, "Last valid day YYYY-MM-DD, in the server zone");
  auto* c_list = coupon->add_subcommand("list", "List every code and its state");
  std::string revoke_code;
  auto* c_revoke = coupon->add_subcommand("revoke", "Stop a code from being redeemed");
  c_revoke->add_option("--code", revoke_code, "The code")->required();

  auto* account = app.add_subcommand("account", "Manage player accounts of the cloud slot");
  account->require_subcommand(1);
  std::string label;
  auto* a_add = account->add_subcommand("add", "Create an account; prints its token once");
  a_add->add_option("--label", label, "Note for operators");

  // The macro returns from main() with CLI11's exit code on a bad argument and also on --help, so
  // nothing below runs then.
  CLI11_PARSE(app, argc, argv);

  ok::ServerConfig cfg;
  if (!config_path.empty()) {
    if (auto err = ok::load_config_file(cfg, config_path)) {
      std::cerr << "error: " << *err << "\n";
      return 2;
    }
  }
  // Only flags really given override the file. Testing the value instead would fail for --port 0,
  // which is a real choice: a file with port 9000 and --port 0 must end as 0.
  if (o_listen->count()) cfg.listen = listen;
  if (o_port->count()) cfg.port = port;
  if (o_db->count()) cfg.db = db;
  if (o_tz->count()) cfg.tz = tz;
  // Checked after merging, so values from flags pass the same checks as those from the file.
  if (auto err = ok::validate_config(cfg)) {
    std::cerr << "error: " << *err << "\n";
    return 2;
  }
  ok::use_zone(cfg.tz);

  if (c_add->parsed()) {
    // Code and expiry are set only when given, so a flag left out stays distinct from an empty
    // argument.
    if (o_code->count()) add_args.code = add_code;
    if (o_expires->count()) add_args.expires = add_expires;
    return ok::admin_coupon_add(cfg.db, add_args, std::cout, std::cerr);
  }
  if (c_list->parsed()) return ok::admin_coupon_list(cfg.db, std::cout, std::cerr);
  if (c_revoke->parsed()) return ok::admin_coupon_revoke(cfg.db, revoke_code, std::cout, std::cerr);
  if (a_add->parsed()) return ok::admin_account_add(cfg.db, label, std::cout, std::cerr);
  return ok::serve(cfg);
}
