/*
 * Tests the save folder and the ini format on real files in a temporary directory. The fixture
 * makes a fresh folder for each test, and injected failures show that a write or a batch either
 * replaces its files completely or leaves the old ones with no temporary files behind. An
 * interrupted batch is finished at the next init_save_dir or the folder is refused. The Ini tests
 * cover parsing, fallbacks and the rule that written text reads back as the same values.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ok {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(std::string_view s) {
  return {s.begin(), s.end()};
}

class Files : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. The
  // save folder lies one level below root_, which lets tests look in root_ for files that escaped
  // it.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ok-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    dir_ = root_ / "save";
    std::string error;
    ASSERT_TRUE(files::init_save_dir(dir_, &error)) << error;
    // Injected failures are not tied to a fixture object, so they are cleared before and after
    // each test.
    files::testing::reset();
  }
  void TearDown() override {
    files::testing::reset();
    std::error_code ec;
    // The error_code overload reports failure without throwing, so cleanup cannot raise an
    // exception.
    fs::remove_all(root_, ec);
  }
  std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Includes names that start with a dot, so a leftover temporary file shows up. Sorted because
  // directory iteration has no fixed order.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path root_, dir_;
};

TEST_F(Files, SaveDirIsCreatedOrRefusedClearly) {
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(files::save_dir(), fs::absolute(dir_));

  // A file standing where the directory should be.
  std::ofstream(root_ / "plain") << "x";
  std::string error;
  // The error has to name the refused path, so that a player can tell which folder is meant.
  EXPECT_FALSE(files::init_save_dir(root_ / "plain", &error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
  EXPECT_FALSE(files::init_save_dir(root_ / "plain" / "below", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(files::init_save_dir("", &error));
  // A refused directory does not replace the working one.
  EXPECT_EQ(files::save_dir(), fs::absolute(dir_));
}

// A commit that was cut off and cannot be finished now (here its target is
// in the way) is not loaded half old, half new: the start refuses the folder
// and leaves it as it was, for a start that can finish it.
TEST_F(Files, AnUnfinishedCommitThatCannotBeFinishedKeepsTheFolderAsItIs) {
  const fs::path other = root_ / "other";
  // A directory with something in it cannot be replaced by renaming a file over it, which blocks
  // the last step of the commit.
  fs::create_directories(other / "player.dat" / "in_the_way");
  std::ofstream(other / ".player.dat.tmp12-1") << "new player";
  std::ofstream(other / "playerbig.dat") << "old profile";
  // Each entry of the record is the temporary name, a tab and the target name; "end" closes the
  // list.
  std::ofstream(other / ".commit") << "orbitkick commit 1\n.player.dat.tmp12-1\tplayer.dat\nend\n";
  std::string error;
  EXPECT_FALSE(files::init_save_dir(other, &error));
  EXPECT_NE(error.find("could not be finished"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(other / ".commit"));
  // The temporary file holds the only copy of the new contents, so a refused start must not clean
  // it up.
  EXPECT_EQ(slurp(other / ".player.dat.tmp12-1"), "new player");
  // Once the way is clear, the next start finishes it.
  fs::remove_all(other / "player.dat");
  ASSERT_TRUE(files::init_save_dir(other, &error)) << error;
  EXPECT_EQ(slurp(other / "player.dat"), "new player");
  EXPECT_FALSE(fs::exists(other / ".commit"));
}

TEST_F(Files, NamesThatCouldLeaveTheFolderAreRefused) {
  // Backslashes are refused as well, although a POSIX file system would take them as ordinary
  // characters.
  const char* bad[] = {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "..\\x"};
  for (const char* name : bad) {
    EXPECT_FALSE(files::valid_name(name)) << name;
    EXPECT_FALSE(files::write_atomic(name, bytes_of("x"))) << name;
    EXPECT_FALSE(files::read(name)) << name;
    EXPECT_FALSE(files::exists(name)) << name;
  }
  // The explicit length keeps the zero byte; built from the literal alone, the view would be just
  // "a" and pass.
  EXPECT_FALSE(files::valid_name(std::string_view("a\0b", 3)));
  EXPECT_FALSE(files::valid_name(std::string(256, 'a')));
  EXPECT_TRUE(files::valid_name("player.dat"));
  EXPECT_TRUE(files::valid_name(".hidden"));
  // Two dots in a row refuse a name wherever they stand, even where they could not climb out of
  // the folder. A single leading dot is fine.
  EXPECT_FALSE(files::valid_name("..."));
  EXPECT_FALSE(files::valid_name("a..b"));
  // This is where "../x" would have landed, seen from the save folder.
  EXPECT_FALSE(fs::exists(root_ / "x"));
}

TEST_F(Files, WriteReadReplaceRemove) {
  EXPECT_FALSE(files::exists("a.dat"));
  EXPECT_FALSE(files::read("a.dat"));
  ASSERT_TRUE(files::write_atomic("a.dat", bytes_of("first")));
  EXPECT_TRUE(files::exists("a.dat"));
  EXPECT_EQ(*files::read("a.dat"), bytes_of("first"));
  // Shorter than the old contents on purpose: overwriting in place without cutting the file would
  // leave "2ndst".
  ASSERT_TRUE(files::write_atomic("a.dat", bytes_of("2nd")));
  EXPECT_EQ(*files::read("a.dat"), bytes_of("2nd"));
  EXPECT_EQ(*files::read_prefix("a.dat", 2), bytes_of("2n"));
  // Asking for more than the file holds gives the whole file, not a failure.
  EXPECT_EQ(*files::read_prefix("a.dat", 100), bytes_of("2nd"));
  // An empty file is not a missing one: read returns a value that holds no bytes.
  ASSERT_TRUE(files::write_atomic("empty", {}));
  EXPECT_TRUE(files::read("empty")->empty());
  EXPECT_TRUE(files::remove("a.dat"));
  EXPECT_FALSE(files::exists("a.dat"));
  EXPECT_TRUE(files::remove("a.dat"));                      // already gone
  EXPECT_EQ(listing(), std::vector<std::string>{"empty"});  // no temp files left
}

TEST_F(Files, ReadRefusesDirectoriesAndOversizedFiles) {
  fs::create_directory(dir_ / "sub");
  EXPECT_FALSE(files::read("sub"));
  {
    std::ofstream big(dir_ / "big", std::ios::binary);
    // Seeking to the limit and writing one byte makes the file one byte too long without writing
    // the rest. The inner scope closes the stream before the file is read.
    big.seekp(static_cast<std::streamoff>(files::kMaxFileBytes));
    big.put('x');
  }
  EXPECT_FALSE(files::read("big"));
  // The size limit applies to whole reads only; a prefix of an oversized file can still be read.
  EXPECT_EQ(files::read_prefix("big", 10)->size(), 10u);
}

TEST_F(Files, FailedWriteLeavesOldFileAndNoTemp) {
  ASSERT_TRUE(files::write_atomic("a.dat", bytes_of("old contents")));
  // The argument is the number of writes that still succeed: 0 fails the very next one, while 1
  // below lets "one more" through and fails the write after it.
  files::testing::fail_writes_after(0);
  EXPECT_FALSE(files::write_atomic("a.dat", bytes_of("new contents that will not fit")));
  EXPECT_NE(files::last_error().find("a.dat"), std::string::npos) << files::last_error();
  EXPECT_FALSE(files::write_atomic("b.dat", bytes_of("new")));
  EXPECT_EQ(slurp(dir_ / "a.dat"), "old contents");
  EXPECT_EQ(listing(), std::vector<std::string>{"a.dat"});

  files::testing::fail_writes_after(1);
  EXPECT_TRUE(files::write_atomic("a.dat", bytes_of("one more")));
  EXPECT_FALSE(files::write_atomic("a.dat", bytes_of("and then none")));
  EXPECT_EQ(slurp(dir_ / "a.dat"), "one more");
}

TEST_F(Files, BatchReplacesAllOrNothing) {
  ASSERT_TRUE(files::write_atomic("a", bytes_of("a0")));
  ASSERT_TRUE(files::write_atomic("b", bytes_of("b0")));
  // Fails the batch at its first, second and third write in turn. Even with 2 allowed, when only
  // the last write fails, no target may have changed.
  for (int allowed = 0; allowed < 3; ++allowed) {
    files::testing::fail_writes_after(allowed);
    files::WriteBatch batch;
    batch.add("a", bytes_of("a1"));
    batch.add("b", bytes_of("b1"));
    batch.add("c", bytes_of("c1"));
    EXPECT_FALSE(batch.commit()) << allowed;
    EXPECT_EQ(slurp(dir_ / "a"), "a0");
    EXPECT_EQ(slurp(dir_ / "b"), "b0");
    EXPECT_EQ(listing(), (std::vector<std::string>{"a", "b"}));
  }
  files::testing::reset();
  files::WriteBatch batch;
  batch.add("a", bytes_of("a1"));
  batch.add("b", bytes_of("b1"));
  batch.add("a", bytes_of("a2"));  // the later content wins
  EXPECT_TRUE(batch.commit());
  EXPECT_EQ(slurp(dir_ / "a"), "a2");
  EXPECT_EQ(slurp(dir_ / "b"), "b1");

  // One bad name refuses the whole batch, including the valid entry added before it.
  files::WriteBatch refused;
  refused.add("ok", bytes_of("x"));
  refused.add("../out", bytes_of("x"));
  EXPECT_FALSE(refused.commit());
  EXPECT_FALSE(fs::exists(dir_ / "ok"));
  EXPECT_FALSE(fs::exists(root_ / "out"));
}

TEST_F(Files, RemoveCanFail) {
  ASSERT_TRUE(files::write_atomic("a", bytes_of("x")));
  // Stays in force until TearDown resets it.
  files::testing::fail_removes(true);
  EXPECT_FALSE(files::remove("a"));
  EXPECT_TRUE(files::exists("a"));
}

// Covers both comment signs, a CRLF line end, blanks around the equals sign, quotes taken off a
// value, and lines without a key or an equals sign, which are skipped. Keys belong to their
// section, so "fast" is not found under "option".
TEST(Ini, ParsesSectionsKeysAndComments) {
  const Ini ini = Ini::parse(
      std::string_view("; comment\n[option]\no=11\r\n\n[storage]\n  fast = 512 \ngrow=31\n# note\n"
                       "name=\"quoted text\"\nbroken line\n[empty]\n=nokey\n"));
  EXPECT_EQ(ini.get_int("option", "o", 0), 11);
  EXPECT_EQ(ini.get_int("storage", "fast", 0), 512);
  EXPECT_EQ(ini.get_int("storage", "grow", 0), 31);
  EXPECT_EQ(ini.get_string("storage", "name", ""), "quoted text");
  EXPECT_FALSE(ini.has("option", "fast"));
  EXPECT_EQ(ini.get_int("storage", "missing", -7), -7);
}

// The whole value must be a number of the wanted kind: "12x" gives the fallback and not 12, and
// "1.5" read as an integer is not cut to 1. Values too large for the integer type fall back too,
// and so does "nan" for a real.
TEST(Ini, NumbersFallBackWhenNotNumbers) {
  const Ini ini = Ini::parse(
      std::string_view("[n]\na=12\nb=12x\nc=\nd=-3\ne=+4\nf=1.5\ng=nan\nh=99999999999999999999\n"));
  EXPECT_EQ(ini.get_int("n", "a", 0), 12);
  EXPECT_EQ(ini.get_int("n", "b", 0), 0);
  EXPECT_EQ(ini.get_int("n", "c", 5), 5);
  EXPECT_EQ(ini.get_int("n", "d", 0), -3);
  EXPECT_EQ(ini.get_int("n", "e", 0), 4);
  EXPECT_EQ(ini.get_int("n", "f", 0), 0);
  EXPECT_DOUBLE_EQ(ini.get_real("n", "f", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.get_real("n", "g", 2.0), 2.0);
  EXPECT_EQ(ini.get_int("n", "h", 1), 1);
}

// Reading trims outer blanks and removes outer quotes, so such values need an extra pair when
// written. Quotes in the middle of a value are left alone.
TEST(Ini, ValuesThatReadingWouldTrimAreQuoted) {
  Ini ini;
  ini.set_string("s", "pad", "  two spaces ");
  ini.set_string("s", "quoted", "\"q\"");
  ini.set_string("s", "plain", "a \"b\" c");
  const Ini back = Ini::parse(std::string_view(ini.serialise()));
  EXPECT_EQ(back.get_string("s", "pad", ""), "  two spaces ");
  EXPECT_EQ(back.get_string("s", "quoted", ""), "\"q\"");
  EXPECT_EQ(back.get_string("s", "plain", ""), "a \"b\" c");
  // Found by fuzzing: a value with carriage returns next to its quotes.
  const Ini odd = Ini::parse(std::string_view("\x04\r=\"\r\"=\"\r\r\r"));
  // Compares written text with written text: parsing and writing once more must change nothing.
  EXPECT_EQ(Ini::parse(std::string_view(odd.serialise())).serialise(), odd.serialise());
}

// Sections and keys keep the order in which they were first set, and setting "grow" again replaces
// 1 by 31 in its place. Line breaks are dropped from values, since the rest would otherwise be
// read as a line of its own.
TEST_F(Files, IniSetSerialiseAndSaveRoundTrip) {
  Ini ini;
  ini.set_int("option", "o", 11);
  ini.set_int("storage", "fast", 512);
  ini.set_int("storage", "grow", 1);
  ini.set_int("storage", "grow", 31);
  ini.set_real("misc", "r", 0.1);
  ini.set_string("misc", "s", "two\nlines");
  EXPECT_EQ(ini.serialise(),
            "[option]\no=11\n\n[storage]\nfast=512\ngrow=31\n\n[misc]\nr=0.1\ns=twolines\n");
  ASSERT_TRUE(ini.save_save_file("datasize.ini"));
  const auto back = Ini::load_save_file("datasize.ini");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serialise(), ini.serialise());
  EXPECT_DOUBLE_EQ(back->get_real("misc", "r", 0), 0.1);

  // Takes a full path, unlike save_save_file, which takes a name within the save folder.
  ASSERT_TRUE(ini.save(root_ / "settings.ini"));
  EXPECT_EQ(Ini::load(root_ / "settings.ini")->get_int("storage", "grow", 0), 31);
  EXPECT_FALSE(Ini::load(root_ / "missing.ini"));
}

}  // namespace
}  // namespace ok
