// Writes the seed corpus of the fuzz targets from files the game itself
// writes: a first launch, a few profiles, used-code lists, the match flag.
// Usage: make_seeds CORPUS_DIR
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base64.h"
#include "platform/files.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path g_corpus;
int g_count = 0;

void seed(const char* target, const Bytes& bytes) {
  const fs::path dir = g_corpus / target;
  fs::create_directories(dir);
  std::ofstream out(dir / ("seed" + std::to_string(++g_count)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes file(std::string_view name) {
  auto b = ok::files::read(name);
  return b ? *b : Bytes{};
}

void part(Bytes& out, const Bytes& p) {
  out.push_back(static_cast<std::uint8_t>(p.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(p.size() >> 8));
  out.insert(out.end(), p.begin(), p.end());
}

/// The files of the save directory packed as the storage_load target reads them.
void storage_seed(std::uint8_t flags) {
  Bytes in{flags};
  part(in, file(ok::kPlayerFile));
  part(in, file(ok::kProfileFile));
  part(in, file(ok::kStateFile));
  const Bytes ini = file(ok::kDatasizeFile);
  in.insert(in.end(), ini.begin(), ini.end());
  seed("storage_load", in);
}

void clear_dir() {
  for (const auto& e : fs::directory_iterator(ok::files::save_dir())) fs::remove_all(e.path());
  ok::reset_game_state();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  g_corpus = argv[1];
  std::string tmpl = (fs::temp_directory_path() / "ok-seeds-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  std::string error;
  if (!ok::files::init_save_dir(tmpl, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // First launch: defaults everywhere, a profile without a nickname.
  ok::option_load();
  ok::storage_load("en");
  ok::state_load();
  {
    Bytes opt{0};
    part(opt, file(ok::kOptionFile));
    const Bytes ini = file(ok::kDatasizeFile);
    opt.insert(opt.end(), ini.begin(), ini.end());
    seed("option_load", opt);
    opt[0] = 2;
    seed("option_load", opt);
  }
  storage_seed(0);
  seed("ini", file(ok::kDatasizeFile));
  seed("coupon_load", Bytes{0, 0, 0});

  // Profiles further into the game.
  const char* nicks[] = {"Nova7", "A", "Kickers8", "abc123"};
  int n = 0;
  for (const char* nick : nicks) {
    clear_dir();
    ok::GameState& g = ok::gs();
    g.nick = nick;
    g.money = 1000 * ++n;
    g.smoney = 7 * n;
    g.wstreak = n;
    g.tuto = 13;
    g.language = n % 2 ? "en" : "ko";
    for (int p = 0; p < n * 3 && p < ok::kPlanetKinds; ++p) g.lvlck[0][p] = 3 + p % 2;
    g.inv[n] = 1;
    g.stat[0][n] = 10;
    g.aa = 0.5 * (n % 3);
    g.cmspd = 5 + 10 * n;
    ok::option_save();
    ok::storage_save();
    g.state = n % 2;
    ok::state_save();
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i) codes.push_back("CODE" + std::to_string(10000000 + i * 77));
    ok::coupon_save("m", codes);
    ok::coupon_save("sm", {});
    storage_seed(static_cast<std::uint8_t>(n % 2 ? 0 : 64));
    storage_seed(32);  // without "datasize.ini"

    Bytes opt{0};
    part(opt, file(ok::kOptionFile));
    seed("option_load", opt);
    seed("ini", file(ok::kDatasizeFile));
    Bytes coupons{0};
    const Bytes m = file("m.coupon");
    coupons.insert(coupons.end(), m.begin(), m.end());
    seed("coupon_load", coupons);
    seed("base64", Bytes(g.nick.begin(), g.nick.end()));
    const std::string nick64 = ok::base64::encode(std::string_view(g.nick));
    seed("base64", Bytes(nick64.begin(), nick64.end()));
    const std::string block64 = ok::base64::encode(file(ok::kPlayerFile));
    seed("base64", Bytes(block64.begin(), block64.end()));
  }
  seed("state_load", Bytes{0, 0});
  seed("state_load", Bytes{0, 1});
  seed("state_load", Bytes{0});

  fs::remove_all(tmpl);
  std::printf("%d seed files in %s\n", g_count, g_corpus.c_str());
  return 0;
}
