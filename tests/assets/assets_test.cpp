// Runs the asset generator twice into temporary folders and checks what the
// game's loader relies on: determinism, the size budget, sprites.ini and the
// PNG strips it names, the pitch images and the WAV files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kGenerator = std::string(OK_BINARY_DIR) + "/tools/okassetgen";

// A file that cannot be opened gives an empty vector; the decoders reject that by their minimum
// sizes, so a missing file shows up as ok == false.
std::vector<unsigned char> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG numbers are big-endian: 00 00 08 34 is 2100. Casting before the shift matters, since a byte
// of 128 or more shifted by 24 overflows an int.
uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// decode_wav casts this to int16_t for samples: FF FF is 65535 here and -1 there.
uint16_t le16(const unsigned char* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

// Minimal decoder for the 8-bit, non-interlaced RGB / RGBA PNGs we write.
struct Png {
  // Set only after the last row is rebuilt; an early return may leave w, h or px already filled.
  bool ok = false;
  uint32_t w = 0, h = 0;
  int channels = 0;
  std::vector<unsigned char> px;  // rows of w * channels bytes
  // No bounds check: the caller keeps x < w and y < h, and index 3 is alpha only with four
  // channels.
  const unsigned char* at(uint32_t x, uint32_t y) const {
    return &px[(size_t(y) * w + x) * channels];
  }
};

// Joins the compressed chunks, inflates them in one go and undoes the row filters from top to
// bottom. Chunk checksums are not compared.
Png decode_png(const std::vector<unsigned char>& d) {
  Png png;
  static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  // 33 is the signature (8) plus a whole IHDR chunk (25).
  if (d.size() < 33 || !std::equal(sig, sig + 8, d.begin())) return png;
  std::vector<unsigned char> z;
  size_t pos = 8;
  int depth = 0, ctype = -1, interlace = 0;
  while (pos + 12 <= d.size()) {
    uint32_t len = be32(&d[pos]);
    std::string type(reinterpret_cast<const char*>(&d[pos + 4]), 4);
    if (pos + 12 + len > d.size()) return png;
    const unsigned char* body = &d[pos + 8];
    if (type == "IHDR") {
      png.w = be32(body), png.h = be32(body + 4);
      depth = body[8], ctype = body[9], interlace = body[12];
    } else if (type == "IDAT") {
      // The zlib stream may be split between IDAT chunks at any byte, so it is joined before
      // inflating.
      z.insert(z.end(), body, body + len);
    } else if (type == "IEND") {
      break;
    }
    pos += 12 + len;
  }
  // Colour type 2 is RGB and 6 is RGBA; the initial values also reject a file without an IHDR.
  if (depth != 8 || interlace != 0 || (ctype != 2 && ctype != 6)) return png;
  png.channels = ctype == 6 ? 4 : 3;
  size_t stride = size_t(png.w) * png.channels;
  // Each row starts with a filter byte: 100 x 75 RGBA has a stride of 400 and inflates to 401 * 75
  // = 30075 bytes.
  std::vector<unsigned char> raw((stride + 1) * png.h);
  uLongf out_len = raw.size();
  if (uncompress(raw.data(), &out_len, z.data(), z.size()) != Z_OK || out_len != raw.size())
    return png;
  png.px.assign(stride * png.h, 0);
  const int bpp = png.channels;
  for (uint32_t y = 0; y < png.h; ++y) {
    int f = raw[y * (stride + 1)];
    const unsigned char* src = &raw[y * (stride + 1) + 1];
    unsigned char* row = &png.px[y * stride];
    const unsigned char* up = y ? &png.px[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // Left, above and above left, one whole pixel away so that red is predicted from red;
      // outside the image they are 0.
      int a = i >= size_t(bpp) ? row[i - bpp] : 0, b = up ? up[i] : 0,
          c = (up && i >= size_t(bpp)) ? up[i - bpp] : 0;
      int p;
      switch (f) {
        case 0:
          p = 0;
          break;
        case 1:
          p = a;
          break;
        case 2:
          p = b;
          break;
        case 3:
          p = (a + b) / 2;
          break;
        case 4: {
          // The Paeth predictor takes the neighbour nearest to a + b - c, ties going to a, then b.
          // With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b wins.
          int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          p = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default:
          return png;
      }
      // The sum wraps at 256 (250 + 10 gives 4), and later bytes predict from this rebuilt value,
      // not from src.
      row[i] = static_cast<unsigned char>(src[i] + p);
    }
  }
  png.ok = true;
  return png;
}

using Ini = std::map<std::string, std::map<std::string, std::string>>;
// Lines are taken as they stand, with no trimming; a repeated key keeps its last value, and a file
// that cannot be opened gives an empty map.
Ini parse_ini(const fs::path& p) {
  Ini ini;
  std::ifstream in(p);
  std::string line, sec;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      sec = line.substr(1, line.size() - 2);
      // Creates the section even if no key follows, so that count() finds it.
      ini[sec];
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) ini[sec][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return ini;
}

struct Wav {
  bool ok = false;
  int channels = 0, rate = 0, bits = 0;
  std::vector<float> mono;  // channels averaged
};

// Walks the chunks in file order; fmt must come before data, because the sample layout is needed
// to read it. Data other than 16-bit leaves ok false.
Wav decode_wav(const std::vector<unsigned char>& d) {
  Wav w;
  if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
      std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
    return w;
  size_t pos = 12;
  bool fmt = false;
  while (pos + 8 <= d.size()) {
    std::string id(d.begin() + pos, d.begin() + pos + 4);
    uint32_t len = le32(&d[pos + 4]);
    if (pos + 8 + len > d.size()) return w;
    const unsigned char* b = &d[pos + 8];
    if (id == "fmt ") {
      if (le16(b) != 1) return w;  // PCM only
      w.channels = le16(b + 2), w.rate = int(le32(b + 4)), w.bits = le16(b + 14);
      fmt = true;
    } else if (id == "data" && fmt && w.bits == 16 && w.channels > 0) {
      // One frame is a 16-bit sample per channel: 400 bytes of stereo make 100 frames.
      size_t frames = len / (2 * w.channels);
      for (size_t i = 0; i < frames; ++i) {
        float s = 0;
        for (int c = 0; c < w.channels; ++c)
          s += int16_t(le16(b + (i * w.channels + c) * 2)) / 32768.f;
        w.mono.push_back(s / w.channels);
      }
      w.ok = true;
    }
    // A chunk of odd length is followed by a pad byte that len leaves out.
    pos += 8 + len + (len & 1);
  }
  return w;
}

// Content checks read the set the build wrote for the game; the determinism
// check runs the generator itself, twice.
fs::path dir() {
  return fs::path(OK_ASSET_DIR);
}

// Keys are paths relative to root, so the trees of two different folders can be compared.
std::map<std::string, std::vector<unsigned char>> tree(const fs::path& root) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = read_all(e.path());
  return files;
}

TEST(Assets, TwoRunsGiveIdenticalFilesWithinTheSizeBudget) {
  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path base = fs::temp_directory_path() / ("okassets_" + std::to_string(::getpid()));
  fs::remove_all(base);
  for (const char* run : {"a", "b"}) {
    std::string cmd = kGenerator + " " + (base / run).string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto a = tree(base / "a"), b = tree(base / "b");
  // Both trees are in memory by now, so a failed check below leaves no folder behind.
  fs::remove_all(base);
  ASSERT_FALSE(a.empty());
  std::vector<std::string> names_a, names_b;
  for (auto& [k, v] : a) names_a.push_back(k);
  for (auto& [k, v] : b) names_b.push_back(k);
  // Finds files that only the second run wrote; the loop below goes through the first run's names
  // alone.
  EXPECT_EQ(names_a, names_b);
  size_t total = 0;
  for (auto& [name, bytes] : a) {
    total += bytes.size();
    EXPECT_TRUE(b.count(name) && b[name] == bytes) << name << " differs between runs";
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "leftover temporary file " << name;
  }
  EXPECT_LT(total, 20u * 1024 * 1024);
  EXPECT_TRUE(a.count("contact_sheet.png"));
}

TEST(Assets, EverySpriteIsAStripOfEqualFramesWithItsOriginInside) {
  Ini ini = parse_ini(dir() / "img/sprites.ini");
  const std::map<std::string, int> expected = {
      {"spr_player", 15},   {"spr_player_deco", 2}, {"spr_ball", 3},     {"spr_ellipse", 1},
      {"spr_goal1", 2},     {"spr_goal2", 2},       {"spr_icon50", 11},  {"spr_icon40", 3},
      {"spr_icon75", 4},    {"spr_money", 2},       {"spr_stat", 4},     {"spr_statup", 2},
      {"spr_coupon", 1},    {"spr_ctrler", 2},      {"spr_circle32", 1}, {"spr_lock", 1},
      {"spr_move", 2},      {"spr_solar", 1},       {"spr_border", 1},   {"spr_facebook", 1},
      {"spr_roundrect", 1}, {"spr_pause", 2},       {"spr_joy", 2},      {"spr_joy_back", 2},
      {"spr_shot", 2},      {"spr_logo", 1},        {"bck_menu", 1},     {"bck_stars", 1}};
  for (auto& [name, frames] : expected) {
    ASSERT_TRUE(ini.count(name)) << name << " missing from sprites.ini";
    EXPECT_EQ(std::stoi(ini[name]["frames"]), frames) << name;
  }
  // Goes through the whole ini, so a sprite absent from the table above is checked too.
  for (auto& [name, keys] : ini) {
    ASSERT_TRUE(keys.count("frames") && keys.count("xorig") && keys.count("yorig")) << name;
    int frames = std::stoi(keys["frames"]);
    Png png = decode_png(read_all(dir() / "img" / (name + ".png")));
    ASSERT_TRUE(png.ok) << name;
    EXPECT_EQ(png.channels, 4) << name << " must carry alpha";
    ASSERT_GT(frames, 0);
    EXPECT_EQ(png.w % frames, 0u) << name;
    // For spr_player, 15 frames of 192 make a strip 2880 wide. The origin may lie on the far edge
    // itself.
    int fw = int(png.w) / frames, x = std::stoi(keys["xorig"]), y = std::stoi(keys["yorig"]);
    EXPECT_TRUE(x >= 0 && x <= fw && y >= 0 && y <= int(png.h)) << name;
    // Every frame shows something.
    for (int f = 0; f < frames; ++f) {
      bool any = false;
      for (uint32_t yy = 0; yy < png.h && !any; ++yy)
        for (int xx = 0; xx < fw && !any; ++xx) any = png.at(f * fw + xx, yy)[3] > 0;
      EXPECT_TRUE(any) << name << " frame " << f << " is empty";
    }
  }
  // Sizes the game's drawing depends on.
  auto frame_w = [&](const std::string& n) {
    Png p = decode_png(read_all(dir() / "img" / (n + ".png")));
    return std::pair<int, int>(int(p.w) / std::stoi(ini[n]["frames"]), int(p.h));
  };
  EXPECT_EQ(frame_w("spr_player"), std::make_pair(192, 192));
  EXPECT_EQ(frame_w("spr_player_deco"), std::make_pair(384, 384));
  EXPECT_EQ(frame_w("spr_ellipse"), std::make_pair(202, 202));
  EXPECT_EQ(frame_w("spr_ball"), std::make_pair(24, 24));
  EXPECT_EQ(frame_w("spr_solar"), std::make_pair(100, 75));
  EXPECT_EQ(frame_w("spr_goal1").second, 200);
}

TEST(Assets, RoundrectFrameFillsCornersAndFivePixelSides) {
  Png p = decode_png(read_all(dir() / "img/spr_roundrect.png"));
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.w, 800u);
  ASSERT_EQ(p.h, 450u);
  auto alpha = [&](int x, int y) { return int(p.at(uint32_t(x), uint32_t(y))[3]); };
  // Columns 1, 3 and 798 lie in the five-pixel sides; 6 and its mirror 793 (799 - 6) lie just
  // inside, where nothing is drawn.
  for (int y : {10, 225, 439}) {
    EXPECT_GT(alpha(1, y), 200) << y;
    EXPECT_GT(alpha(3, y), 200) << y;
    EXPECT_GT(alpha(798, y), 200) << y;
    EXPECT_EQ(alpha(6, y), 0) << y;
    EXPECT_EQ(alpha(793, y), 0) << y;
  }
  for (int x : {10, 400, 789}) {
    EXPECT_GT(alpha(x, 2), 200);
    EXPECT_GT(alpha(x, 447), 200);
    EXPECT_EQ(alpha(x, 6), 0);
    EXPECT_EQ(alpha(x, 443), 0);
  }
  EXPECT_EQ(alpha(0, 0), 0);  // rounded corner
  EXPECT_EQ(alpha(400, 225), 0);
  // Straight alpha: a half-covered edge pixel keeps its full colour.
  const unsigned char* edge = p.at(1, 1);
  // A pixel wholly inside or outside the corner proves nothing here. With premultiplied colour,
  // 255 at alpha 128 would read about 128 and fail.
  if (edge[3] > 0 && edge[3] < 255) {
    EXPECT_GT(edge[0], 200);
  }
}

TEST(Assets, MenuBackgroundsTileWithoutSeams) {
  for (const char* name : {"bck_menu", "bck_stars"}) {
    Png p = decode_png(read_all(dir() / "img" / (std::string(name) + ".png")));
    ASSERT_TRUE(p.ok) << name;
    // Difference across the wrap edge compared with neighbouring columns/rows.
    auto col_diff = [&](uint32_t a, uint32_t b) {
      double d = 0;
      for (uint32_t y = 0; y < p.h; ++y)
        for (int c = 0; c < 3; ++c) d += std::abs(int(p.at(a, y)[c]) - int(p.at(b, y)[c]));
      return d / p.h;
    };
    auto row_diff = [&](uint32_t a, uint32_t b) {
      double d = 0;
      for (uint32_t x = 0; x < p.w; ++x)
        for (int c = 0; c < 3; ++c) d += std::abs(int(p.at(x, a)[c]) - int(p.at(x, b)[c]));
      return d / p.w;
    };
    double inner_x = (col_diff(100, 101) + col_diff(300, 301)) / 2;
    double inner_y = (row_diff(100, 101) + row_diff(300, 301)) / 2;
    // The 1 lets flat images pass, where inner_x is 0; with inner_x = 3 the difference across the
    // wrap edge must stay below 7.
    EXPECT_LT(col_diff(p.w - 1, 0), 2 * inner_x + 1) << name;
    EXPECT_LT(row_diff(p.h - 1, 0), 2 * inner_y + 1) << name;
  }
}

TEST(Assets, PitchImagesAreFullSizeWithWallsAroundTheField) {
  for (int k = 0; k < 3; ++k) {
    Png p = decode_png(read_all(dir() / ("bck_pitch" + std::to_string(k) + ".orbk")));
    ASSERT_TRUE(p.ok) << k;
    EXPECT_EQ(p.w, 2100u);
    EXPECT_EQ(p.h, 1250u);
    // The wall band differs from the floor just inside it.
    double diff = 0;
    int n = 0;
    for (int x = 300; x < 1800; x += 100, ++n) {
      const unsigned char *w = p.at(uint32_t(x), 25), *f = p.at(uint32_t(x), 90);
      for (int c = 0; c < 3; ++c) diff += std::abs(int(w[c]) - int(f[c]));
    }
    // diff adds up three channels, so 30 is an average of 10 per channel over the 15 sample
    // columns.
    EXPECT_GT(diff / n, 30.0) << "pitch " << k;
  }
}

TEST(Assets, SoundsArePcmAndMusicLoopsCleanly) {
  for (const char* fx : {"snd_shot", "snd_net", "snd_post", "snd_coin"}) {
    Wav w = decode_wav(read_all(dir() / "snd" / (std::string(fx) + ".wav")));
    ASSERT_TRUE(w.ok) << fx;
    EXPECT_EQ(w.bits, 16);
    float peak = 0;
    for (float s : w.mono) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f) << fx;
    EXPECT_LT(w.mono.size(), size_t(w.rate) * 2) << fx << " should be short";
  }
  for (const char* m : {"snd_bgm1", "snd_bgm_match", "snd_bgm_boss"}) {
    Wav w = decode_wav(read_all(dir() / "snd" / (std::string(m) + ".wav")));
    ASSERT_TRUE(w.ok) << m;
    EXPECT_EQ(w.bits, 16);
    EXPECT_GE(w.rate, 22050);
    // mono holds one value per frame, so at 22050 Hz this asks for 661500.
    ASSERT_GE(w.mono.size(), size_t(w.rate) * 30) << m << " shorter than 30 s";
    double mean = 0, sq = 0;
    for (float s : w.mono) mean += s, sq += double(s) * s;
    mean /= double(w.mono.size());
    EXPECT_LT(std::fabs(mean), 0.003) << m << " has a DC offset";
    EXPECT_GT(std::sqrt(sq / double(w.mono.size())), 0.05) << m << " is nearly silent";
    // The loop join must look like any other step of the signal.
    std::vector<float> steps;
    for (size_t i = 1; i < w.mono.size(); ++i)
      steps.push_back(std::fabs(w.mono[i] - w.mono[i - 1]));
    // Finds the 99th percentile without a full sort. The few largest steps do not set the limit,
    // as they would with a maximum.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    float p99 = steps[steps.size() * 99 / 100];
    float join = std::fabs(w.mono.back() - w.mono.front());
    EXPECT_LT(join, 0.1f) << m;
    // With p99 = 0.02 the join may be at most 0.041; the constant keeps the limit above zero for
    // very smooth tracks.
    EXPECT_LE(join, 2 * p99 + 1e-3f) << m << " clicks at the loop point";
  }
}

TEST(Assets, FontsIniNamesInstalledFonts) {
  Ini ini = parse_ini(dir() / "fonts.ini");
  for (const char* f : {"fnt_def", "fnt_korean", "fnt_score"}) {
    ASSERT_TRUE(ini.count(f)) << f;
    // The path is used as written, not joined to dir().
    EXPECT_TRUE(fs::exists(ini[f]["file"])) << ini[f]["file"];
    int size = std::stoi(ini[f]["size"]);
    EXPECT_TRUE(size >= 40 && size <= 120) << f;
  }
}

}  // namespace
