/*
 * Checks the INI reader and writer on files with known bytes, then two parsers for numbers given
 * as text. A TIniFile is bound to a path and loaded, and each read names the default to return
 * when the key is missing or its value does not parse. Written values are followed by Save before
 * the file is looked at, either as raw text or through a second TIniFile. The number tests at the
 * end use no file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/ini_file.h"
#include "settings/number_text.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder; it saves no options, since these tests change none.
class IniFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/moltaru-ini-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string WriteFile(const std::string& text) {
    const std::string path = (dir_ / "Moltaru.ini").string();
    // The temporary stream closes here, so the text is complete on disk before the caller loads
    // it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

struct IntegerCase {
  const char* value;
  int32_t expected;
};

TEST_F(IniFixture, IntegerValuesFollowTheFilesNumberRules) {
  // Hex is read as a 32-bit pattern, so $FFFFFFFF becomes -1 while the nine-digit $100000000 is
  // refused; decimals must fit the signed range. No accepted case equals 5, so a 5 always means
  // the default was used.
  const IntegerCase cases[] = {
      {"0x10", 16},
      {"0X1f", 31},
      {"$10", 16},
      {" 12", 12},
      {"12 ", 12},
      {"\t12\t", 12},
      {"-5", -5},
      {"+7", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFF", -1},
      {"007", 7},
      // Each of these falls back to the default, 5.
      {"12px", 5},
      {"", 5},
      {"2147483648", 5},
      {"-2147483649", 5},
      {"0x", 5},
      {"$", 5},
      {"0x1g", 5},
      {"$100000000", 5},
      {"1 2", 5},
      {"- 5", 5},
      {"+", 5},
      {"1.5", 5},
      {"-$10", 5},
      {"0x-1", 5},
  };
  std::string text = "[GENERAL]\n";
  // Case i is stored under key "K" plus i, and the loop below builds the same name to read it
  // back.
  for (size_t i = 0; i < std::size(cases); ++i) text += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
  TIniFile ini(WriteFile(text));
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.ReadInteger("GENERAL", "K" + std::to_string(i), 5), cases[i].expected)
        << "value \"" << cases[i].value << "\"";
  EXPECT_EQ(ini.ReadInteger("GENERAL", "Missing", 5), 5);
}

TEST_F(IniFixture, BooleansAreIntegersWhereOnlyZeroIsFalse) {
  // "yes" and the empty value are not integers, so the caller's default comes back, whichever it
  // is. 0x0 parses as zero and gives false even with a default of true.
  TIniFile ini(WriteFile("[G]\nTwo=2\nYes=yes\nZero=0\nMinus=-1\nHex=0x0\nEmpty=\n"));
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  EXPECT_TRUE(ini.ReadBool("G", "Two", false));
  EXPECT_FALSE(ini.ReadBool("G", "Yes", false));
  EXPECT_TRUE(ini.ReadBool("G", "Yes", true));
  EXPECT_FALSE(ini.ReadBool("G", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("G", "Minus", false));
  EXPECT_FALSE(ini.ReadBool("G", "Hex", true));
  EXPECT_TRUE(ini.ReadBool("G", "Empty", true));
  EXPECT_FALSE(ini.ReadBool("G", "Missing", false));
}

TEST_F(IniFixture, SectionsAndKeysMatchInAnyCaseAndTheFirstDuplicateWins) {
  // The first key also has blanks around its '=' and the lines end in CR LF; neither may get in
  // the way of the match or the number.
  TIniFile ini(WriteFile("[general]\r\nform1TOP = 42\r\nForm1Top=1\r\n[GENERAL]\r\nForm1Left=9\r\n"));
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  EXPECT_EQ(ini.ReadInteger("GENERAL", "Form1Top", 5), 42);
  // Only the first of two like-named sections is read.
  EXPECT_EQ(ini.ReadInteger("GENERAL", "Form1Left", 5), 5);
  EXPECT_EQ(ini.ReadString("Other", "Form1Top", "none"), "none");
}

TEST_F(IniFixture, AByteOrderMarkDoesNotHideTheFirstSection) {
  // The three leading bytes are the UTF-8 byte order mark. Left in place, they would keep the
  // first line from starting with '['.
  const std::string path = WriteFile("\xEF\xBB\xBF[GENERAL]\r\nForm1Top=42\r\n");
  TIniFile ini(path);
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  EXPECT_EQ(ini.ReadInteger("GENERAL", "Form1Top", 5), 42);
  ini.WriteInteger("GENERAL", "Form1Top", 7);
  ASSERT_TRUE(ini.Save());
  // rfind with position 0 can match only at the start, so this is a "starts with" check and also
  // shows that the mark is gone.
  EXPECT_EQ(ReadWholeFile(path).rfind("[GENERAL]", 0), 0u)
      << "the rewritten file starts with its first section";
}

TEST_F(IniFixture, RewritingKeepsUnknownLinesAndUpdatesKnownOnesInPlace) {
  const std::string path = WriteFile(
      "; written by hand\n"
      "[GENERAL]\n"
      "form1top=1\n"
      "Custom=keep me\n"
      "# another comment\n"
      "\n"
      "[Plugins]\n"
      "path=/opt/x\n"
      "stray line without equals\n");
  TIniFile ini(path);
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  ini.WriteInteger("GENERAL", "Form1Top", -3);
  // A new key goes after the last non-blank line of its section, here the second comment, so the
  // blank line before [Plugins] stays. A key already there keeps its own spelling, and a new
  // section goes at the end after a blank line.
  ini.WriteInteger("GENERAL", "Form1Left", 7);
  ini.WriteBool("OPTION", "DirFirst", true);
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(ReadWholeFile(path),
            "; written by hand\n"
            "[GENERAL]\n"
            "form1top=-3\n"
            "Custom=keep me\n"
            "# another comment\n"
            "Form1Left=7\n"
            "\n"
            "[Plugins]\n"
            "path=/opt/x\n"
            "stray line without equals\n"
            "\n"
            "[OPTION]\n"
            "DirFirst=1\n");
  TIniFile again(path);
  ASSERT_EQ(again.Load(), IniLoadResult::Ok);
  EXPECT_EQ(again.ReadInteger("GENERAL", "Form1Top", 0), -3);
  EXPECT_EQ(again.ReadString("Plugins", "PATH", ""), "/opt/x");
}

TEST_F(IniFixture, StringsRoundTripExactlyAndLineBreaksAreRefused) {
  const std::string path = (dir_ / "Moltaru.ini").string();
  // Strings keep outer blanks and quotes, unlike ReadInteger, which ignores blanks around a
  // number. Only the first '=' may split the line, or "a=b;c" would be cut.
  const std::string values[] = {"/media/USB", " padded ", "\"quoted\"", "a=b;c", ""};
  {
    TIniFile ini(path);
    // A missing file is a result of its own, and the object can still be written to and saved.
    EXPECT_EQ(ini.Load(), IniLoadResult::Missing);
    for (size_t i = 0; i < std::size(values); ++i)
      EXPECT_TRUE(ini.WriteString("S", "V" + std::to_string(i), values[i]));
    // Stored as given, the break would put "[OPTION]" on a line of its own and open a section. The
    // whole value is refused, so the key stays absent.
    EXPECT_FALSE(ini.WriteString("S", "Bad", "x\n[OPTION]"));
    ASSERT_TRUE(ini.Save());
  }
  TIniFile ini(path);
  ASSERT_EQ(ini.Load(), IniLoadResult::Ok);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini.ReadString("S", "V" + std::to_string(i), "?"), values[i]);
  EXPECT_EQ(ini.ReadString("S", "Bad", "absent"), "absent");
  EXPECT_EQ(ReadWholeFile(path).find("OPTION"), std::string::npos);
}

TEST(NumberEdits, DigitsOnlyAndPresentValueWhenEmptyOrTooLarge) {
  // Empty text passes this check, so DigitsValueOr has to handle it and returns the present value.
  EXPECT_TRUE(IsDigits(""));
  EXPECT_TRUE(IsDigits("0123456789"));
  EXPECT_FALSE(IsDigits("12a"));
  EXPECT_FALSE(IsDigits("1 2"));
  EXPECT_FALSE(IsDigits("\xef\xbc\x91"));  // a full-width one
  EXPECT_FALSE(IsDigits("-1"));
  EXPECT_EQ(DigitsValueOr("250", 10), 250);
  EXPECT_EQ(DigitsValueOr("0", 10), 0);
  EXPECT_EQ(DigitsValueOr("", 10), 10);
  EXPECT_EQ(DigitsValueOr("2147483647", 10), INT32_MAX);
  EXPECT_EQ(DigitsValueOr("2147483648", 10), 10);
  // Twenty digits do not fit 64 bits either, so overflow has to be caught while parsing and not by
  // a later range check.
  EXPECT_EQ(DigitsValueOr("99999999999999999999", 10), 10);
}

// Stricter than the file's rules: leading blanks are allowed but trailing ones are not, and hex
// needs '$' because "0x" is refused. Failure gives nullopt, which leaves the fallback to the
// caller.
TEST(ComboText, ParsesBlanksSignsAndDollarHexOnly) {
  EXPECT_EQ(ParseIntegerText("3000"), 3000);
  EXPECT_EQ(ParseIntegerText("  -512"), -512);
  EXPECT_EQ(ParseIntegerText("$200"), 512);
  EXPECT_EQ(ParseIntegerText("abc"), std::nullopt);
  EXPECT_EQ(ParseIntegerText("0x200"), std::nullopt);
  EXPECT_EQ(ParseIntegerText("512 "), std::nullopt);
  EXPECT_EQ(ParseIntegerText(""), std::nullopt);
  EXPECT_EQ(ParseIntegerText("4294967296"), std::nullopt);
}

}  // namespace
