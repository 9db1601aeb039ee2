/*
 * Tests the profile helpers, first on text in memory, then on files. ProfileFindValue,
 * ProfileParseInt and ProfileSetValue work on strings, while GetPrivateProfileString,
 * GetPrivateProfileInt and WritePrivateProfileString work on a file in a per-process temporary
 * folder. The ProfileFile fixture makes that folder in SetUp and removes it with all its contents
 * in TearDown, so each file test starts without test.ini. The file tests cover defaults for a
 * missing file, creating the file on write, a blocking read from a pipe interrupted by a signal,
 * failed writes that change nothing, and rewrites that keep permissions and leave no extra file
 * behind.
 */
#include "platform/system/PrivateProfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Binary mode keeps "\r\n" intact so tests can compare exact bytes; a missing file reads as an
// empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("fv_profile_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "test.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::filesystem::path dir;
    std::string path;
};

TEST(ProfileText, LooksUpIgnoringCaseAndBlanks)
{
    // Section and key match regardless of case, blanks around keys and values are trimmed, and
    // CRLF endings are accepted.
    const std::string text = "[Set]\r\nFittingThreshold =10\r\n\r\n[Size]\r\n  mode   =  9 \r\n";
    EXPECT_EQ(ProfileFindValue(text, "set", "fittingthreshold"), "10");
    EXPECT_EQ(ProfileFindValue(text, "SIZE", "Mode"), "9");
    EXPECT_EQ(ProfileFindValue(text, "Size", "Other"), std::nullopt);
    EXPECT_EQ(ProfileFindValue(text, "Missing", "Mode"), std::nullopt);
    // A key of another section is not found through this one.
    EXPECT_EQ(ProfileFindValue(text, "Set", "Mode"), std::nullopt);
}

TEST(ProfileText, FirstSectionAndFirstKeyWin)
{
    // "[a]" repeats section A; only the first copy is searched, so its later key j is not found.
    const std::string text = "[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\nj=5\n";
    EXPECT_EQ(ProfileFindValue(text, "A", "k"), "1");
    EXPECT_EQ(ProfileFindValue(text, "B", "k"), "3");
    EXPECT_EQ(ProfileFindValue(text, "A", "j"), std::nullopt);
}

TEST(ProfileText, IgnoresLinesWithoutEqualsAndKeysBeforeAnySection)
{
    // A key before any section is not reachable even with an empty section name, and everything
    // after the first '=' is the value.
    const std::string text = "top=0\n[S]\ngarbage line\n; note\nk = v = w\n";
    EXPECT_EQ(ProfileFindValue(text, "", "top"), std::nullopt);
    EXPECT_EQ(ProfileFindValue(text, "S", "garbage line"), std::nullopt);
    EXPECT_EQ(ProfileFindValue(text, "S", "k"), "v = w");
}

TEST(ProfileText, StripsOnePairOfQuotesAndToleratesByteOrderMark)
{
    // After trimming, one outer pair of quotes is removed, so "\"\"x\"\"" gives "\"x\"", while a
    // lone or unmatched quote is kept.
    const std::string text = "\xEF\xBB\xBF[S]\nq = \"a b\" \nqq=\"\"x\"\"\nhalf=\"x\nempty=\npair=\"\"\none=\"\n";
    EXPECT_EQ(ProfileFindValue(text, "S", "q"), "a b");
    EXPECT_EQ(ProfileFindValue(text, "S", "qq"), "\"x\"");
    EXPECT_EQ(ProfileFindValue(text, "S", "half"), "\"x");
    EXPECT_EQ(ProfileFindValue(text, "S", "empty"), "");
    EXPECT_EQ(ProfileFindValue(text, "S", "pair"), "");
    EXPECT_EQ(ProfileFindValue(text, "S", "one"), "\"");
    // A text may begin with an empty line; nothing before its first byte is read.
    const std::string blankFirst = "\n[S]\nkey=a value long enough to live on the heap\n";
    EXPECT_EQ(ProfileFindValue(blankFirst, "S", "key"), "a value long enough to live on the heap");
}

TEST(ProfileText, LongValuesAreNotCut)
{
    // A thousand-character value checks that reads use no fixed-size buffer.
    const std::string longValue(1000, 'x');
    EXPECT_EQ(ProfileFindValue("[S]\nk=" + longValue + "\n", "S", "k"), longValue);
}

TEST(ProfileText, IntegersReadSignAndLeadingDigits)
{
    EXPECT_EQ(ProfileParseInt("276"), 276);
    EXPECT_EQ(ProfileParseInt("-12"), -12);
    EXPECT_EQ(ProfileParseInt("+7"), 7);
    EXPECT_EQ(ProfileParseInt("12abc"), 12);
    EXPECT_EQ(ProfileParseInt("abc"), 0);
    EXPECT_EQ(ProfileParseInt(""), 0);
    EXPECT_EQ(ProfileParseInt("-"), 0);
    // 4294967297 is 2^32 + 1, and reading 1 shows the digits wrap modulo 2^32 instead of
    // saturating.
    EXPECT_EQ(ProfileParseInt("4294967297"), 1);
    // Checks only that the same overflowing input always gives the same result, not what that
    // result is.
    EXPECT_EQ(ProfileParseInt("99999999999999999999999999"), ProfileParseInt("99999999999999999999999999"));
}

TEST(ProfileText, RewritingKeepsKeySpellingAndEveryOtherByte)
{
    const std::string text = "; hand note\r\n[Form]\r\nTop =0\r\nMaximized =No\r\n\r\n[Size]\nMode = 9\n";
    // The replaced line becomes Key=Value with the key spelled as in the file and the blanks
    // around '=' dropped; every other byte, line ending included, is unchanged.
    EXPECT_EQ(ProfileSetValue(text, "form", "maximized", "Yes"),
              "; hand note\r\n[Form]\r\nTop =0\r\nMaximized=Yes\r\n\r\n[Size]\nMode = 9\n");
    EXPECT_EQ(ProfileSetValue(text, "Size", "Mode", "3"),
              "; hand note\r\n[Form]\r\nTop =0\r\nMaximized =No\r\n\r\n[Size]\nMode=3\n");
}

TEST(ProfileText, NewKeysGoAfterTheSectionsLastFilledLine)
{
    const std::string text = "[Form]\r\nTop =0\r\n\r\n[Size]\r\nMode = 9";
    // A new key goes after the section's last non-blank line, before the blank separator, and ends
    // with CRLF.
    EXPECT_EQ(ProfileSetValue(text, "Form", "Left", "5"), "[Form]\r\nTop =0\r\nLeft=5\r\n\r\n[Size]\r\nMode = 9");
    // The last line has no terminator, so a CRLF is added before the new line as well as after it.
    EXPECT_EQ(ProfileSetValue(text, "Size", "Other", "1"), "[Form]\r\nTop =0\r\n\r\n[Size]\r\nMode = 9\r\nOther=1\r\n");
    // A section that does not exist is appended at the end of the text.
    EXPECT_EQ(ProfileSetValue(text, "New", "k", "v"), "[Form]\r\nTop =0\r\n\r\n[Size]\r\nMode = 9\r\n[New]\r\nk=v\r\n");
    EXPECT_EQ(ProfileSetValue("", "S", "k", "v"), "[S]\r\nk=v\r\n");
}

TEST_F(ProfileFile, MissingFileReadsDefaultsAndIsCreatedOnWrite)
{
    EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", path), "dflt");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 42, path), 42);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "7", path));
    // A file created by a write uses CRLF endings.
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=7\r\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 42, path), 7);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", path), "7");
}

TEST_F(ProfileFile, PresentEmptyValueReadsZeroNotDefault)
{
    Write("[S]\nk=\n");
    // A key that is present but empty parses to 0 rather than returning the default.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 42, path), 0);
}

TEST_F(ProfileFile, AReadInterruptedByASignalGoesOn)
{
    // A settings file that is a pipe keeps the read waiting for its writer; a signal comes meanwhile.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The handler does nothing and sets no SA_RESTART flag, so the signal makes the blocked read
    // fail with EINTR, which the reader must retry.
    struct sigaction quiet{};
    quiet.sa_handler = [](int) {};
    struct sigaction previous{};
    ::sigaction(SIGUSR1, &quiet, &previous);
    // A reader that gave up leaves the writer a closed pipe, not a killed test.
    const auto onPipe = std::signal(SIGPIPE, SIG_IGN);
    // The main thread is the reader; it blocks inside GetPrivateProfileInt on the pipe.
    const pthread_t reader = ::pthread_self();
    std::thread writer([&] {
        // Opening for writing waits for the reader to open its end; the pause then lets the reader
        // block in its read before the signal comes.
        const int fd = ::open(path.c_str(), O_WRONLY);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // 8 is the byte count of "[S]\nk=5\n".
        EXPECT_EQ(::write(fd, "[S]\nk=5\n", 8), 8);
        ::close(fd);
    });
    // Reading 5 rather than the default shows the read went on after the interruption.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 42, path), 5);
    writer.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    std::signal(SIGPIPE, onPipe);
}

TEST_F(ProfileFile, WriteThatCannotReadOrMakeTheFileFailsAndLeavesIt)
{
    // The parent folder does not exist, so the file cannot be created.
    const std::string missing = (dir / "no" / "such.ini").string();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A name that exists but cannot be read, here a link to itself that not even root can open.
    std::filesystem::create_symlink("test.ini", path);
    // Opening a link that points to itself fails, so the write is refused and the link is left as
    // it was.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", path));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST_F(ProfileFile, WriteKeepsPermissionsAndLeavesNoTemporaryFile)
{
    Write("[S]\nk=1\n");
    // The file is restricted to owner read and write, and the rewrite below must keep exactly
    // that.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", path));
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Only test.ini remains in the folder after the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

} // namespace
