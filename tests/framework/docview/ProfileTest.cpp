// The per-user profile file: reading, writing, and files that are not what they should be.
#include "EnvironmentOverride.h"
#include "FifoWatchdog.h"
#include "TestShell.h"

#include "framework/core/Profile_p.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace testshell;

namespace {

// The members are public because the case tables further down call Path() and Write() through a
// ProfileFile&, which protected access would not allow even from a derived test.
class ProfileFile : public ::testing::Test {
public:
    // The folder sub does not exist at first. A test that saves without calling Write() therefore
    // also checks that Save creates the missing folder.
    std::string Path() const { return folder.filePath("sub/app.ini").toStdString(); }
    void Write(const std::string& text)
    {
        std::filesystem::create_directories(folder.filePath("sub").toStdString());
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before the caller loads it. Binary mode keeps the bytes as given.
        std::ofstream(Path(), std::ios::binary) << text;
    }
    QTemporaryDir folder;
};

TEST_F(ProfileFile, ValuesSurviveASaveAndALoad)
{
    CProfile profile(Path());
    EXPECT_TRUE(profile.Load());  // no file yet: an empty profile
    profile.SetString("Recent File List", "File1", "/tmp/a b.txt");
    profile.SetString("Settings", "PreviewPages", "2");
    // The second spelling overwrites the value but not the name: the file below shows
    // PreviewPages=3, once, under the spelling used first.
    profile.SetString("Settings", "previewpages", "3");  // names ignore case
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadAll(Path()), "[Recent File List]\nFile1=/tmp/a b.txt\n[Settings]\nPreviewPages=3\n");

    // A second object has nothing in memory, so what it returns must have come from the file.
    CProfile again(Path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetString("recent file list", "FILE1"), "/tmp/a b.txt");
    EXPECT_EQ(again.GetString("Settings", "PreviewPages"), "3");
    EXPECT_EQ(again.GetString("Settings", "Missing"), std::nullopt);
    EXPECT_EQ(again.GetString("Missing", "File1"), std::nullopt);
}

TEST_F(ProfileFile, GarbageIsSkippedOnReadAndKeptOnWrite)
{
    static const char binary[] = "\x01\xff\xfe junk\0here";
    // The explicit length keeps the NUL inside the junk, where a plain C string would end, and
    // drops only the terminator: 14 bytes in the array, 13 in the string. After it come a line
    // with an empty name and a header that is never closed.
    const std::string garbage = std::string(binary, sizeof binary - 1) + "\n=no name\n[Settings\n";
    Write(garbage + "[Recent File List]\nFile1=/x\n");
    CProfile profile(Path());
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), "/x");
    profile.SetString("Recent File List", "File2", "/y");
    ASSERT_TRUE(profile.Save());
    // The garbage comes back byte for byte, and the new entry joins the end of its existing
    // section instead of starting another.
    EXPECT_EQ(ReadAll(Path()), garbage + "[Recent File List]\nFile1=/x\nFile2=/y\n");
}

// A header that names no section still starts one: what stands under it
// never moves into the section above when the profile is written back.
TEST_F(ProfileFile, AnEmptySectionHeaderKeepsTheValuesUnderItInTheirOwnSection)
{
    // Blanks inside and around the brackets count for nothing, so all three headers name the
    // section "", as the last check of the loop shows.
    for (const char* header : {"[]", "[ ]", " [\t] "}) {
        SCOPED_TRACE(header);
        const std::string text = std::string("[Settings]\nPreviewPages=1\n") + header + "\nFile1=/under-empty\n";
        Write(text);
        CProfile profile(Path());
        ASSERT_TRUE(profile.Load());
        EXPECT_EQ(profile.GetString("Settings", "File1"), std::nullopt);
        profile.SetString("Recent File List", "File1", "/x");
        ASSERT_TRUE(profile.Save());
        // The odd header is written back with its own spacing, not normalised to [], and the new
        // section is added after it.
        EXPECT_EQ(ReadAll(Path()), text + "[Recent File List]\nFile1=/x\n");
        CProfile again(Path());
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.GetString("Settings", "File1"), std::nullopt);
        EXPECT_EQ(again.GetString("", "File1"), "/under-empty");
    }
}

// What SetString takes is what the file gives back; what it could not give
// back is refused and changes nothing.
TEST_F(ProfileFile, EveryValueWrittenReadsBackAndNamesTheFileCannotHoldAreRefused)
{
    // The taken rows put brackets, quotes, equals signs and outer blanks where they could confuse
    // a reader. The refused rows have names that a line cannot carry: a=b with value v would give
    // a=b=v, which splits at the first equals sign into a and b=v.
    const struct {
        std::string section, entry, value;
        bool taken;
    } cases[] = {
        {"Recent File List", "File1", " /leading and trailing spaces.txt ", true},
        {"Recent File List", "File2", "\"/quoted\"", true},
        {"Recent File List", "File3", "\"", true},
        {"S", "[looks like", "a header]", true},
        {"a]b", "E", "x=y;z#", true},
        {"", "InAnEmptySection", "v", true},
        {"[nested]", "E", "", true},
        {"S", "a=b", "v", false},
        {"S", "", "v", false},
        {"S", ";comment", "v", false},
        {"S", "#comment", "v", false},
        {"S", " padded ", "v", false},
        {"S", "two\nlines", "v", false},
        {"two\nlines", "E", "v", false},
        {" padded ", "E", "v", false},
    };
    CProfile profile(Path());
    ASSERT_TRUE(profile.Load());
    for (const auto& c : cases)
        EXPECT_EQ(profile.SetString(c.section, c.entry, c.value), c.taken) << c.section << "/" << c.entry;
    ASSERT_TRUE(profile.Save());
    CProfile again(Path());
    ASSERT_TRUE(again.Load());
    // Comparing all entries also catches a stray one that a refused call might have left, which
    // looking up the known names would miss.
    EXPECT_EQ(again.Entries(), profile.Entries()) << ReadAll(Path());
    for (const auto& c : cases) {
        // A refused name must be absent, while [nested]/E must be present with an empty value; the
        // optional keeps those two apart.
        EXPECT_EQ(again.GetString(c.section, c.entry), c.taken ? std::optional<std::string>(c.value) : std::nullopt)
            << c.section << "/" << c.entry << " in\n" << ReadAll(Path());
    }
}

TEST_F(ProfileFile, AProfileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case {
        const char* name;
        std::function<void(ProfileFile&)> make;
    } cases[] = {
        {"a folder where the file should be",
         [](ProfileFile& t) { std::filesystem::create_directories(t.Path()); }},
        {"a FIFO where the file should be",
         [](ProfileFile& t) {
             // Write() is used here for the folder it creates. The file itself is removed again,
             // because mkfifo fails on a path that exists.
             t.Write("");
             std::filesystem::remove(t.Path());
             // An ASSERT inside a lambda leaves only the lambda, so the loop would still go on
             // with this case.
             ASSERT_EQ(::mkfifo(t.Path().c_str(), 0600), 0);
         }},
        {"larger than any profile",
         [](ProfileFile& t) { t.Write(std::string(CProfile::kMaxProfileBytes + 1, 'x')); }},
    };
    // The order matters for the end of the test: the oversized file comes last and is still there
    // for the size check after the loop.
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder.filePath("sub").toStdString());
        c.make(*this);
        // symlink_status looks at the path without opening it or following a link, so it cannot
        // block on the FIFO.
        const std::filesystem::file_type kind = std::filesystem::symlink_status(Path()).type();
        CProfile profile(Path());
        {
            // The watchdog lives only around Load, so Fired() speaks of that call. Load has to
            // refuse the FIFO at once instead of waiting for a writer.
            const FifoWatchdog watchdog(Path(), FifoWatchdog::End::Read);
            EXPECT_FALSE(profile.Load()) << c.name;
            EXPECT_FALSE(watchdog.Fired()) << c.name << ": the profile was waited on";
        }
        // This gives Save a change to write, so its failure cannot be put down to an unchanged
        // profile.
        profile.SetString("Settings", "PreviewPages", "1");
        EXPECT_FALSE(profile.Save()) << c.name;
        EXPECT_FALSE(profile.IsWritable()) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(Path()).type(), kind) << c.name;
    }
    // Still one byte over the limit, so neither Load nor Save cut or replaced the file.
    EXPECT_EQ(std::filesystem::file_size(Path()), CProfile::kMaxProfileBytes + 1);
}

// Writing back a profile that is not simply a file of the user's own.
TEST_F(ProfileFile, SaveUpdatesWhatALinkNamesAndLeavesReadOnlyAndPlantedFilesAlone)
{
    namespace fs = std::filesystem;
    const std::string before = "[Settings]\nPreviewPages=1\n";
    const std::string after = "[Settings]\nPreviewPages=2\n";
    const std::string sub = folder.filePath("sub").toStdString();
    const std::string elsewhere = folder.filePath("elsewhere").toStdString();
    const std::string real = elsewhere + "/real.ini";
    const std::string victim = folder.filePath("victim").toStdString();
    // The mode is set after the text is written and the stream closed, since a file already at
    // 0444 could not normally be opened for writing.
    auto writeWithMode = [](const std::string& path, const std::string& text, fs::perms mode) {
        std::ofstream(path, std::ios::binary) << text;
        fs::permissions(path, mode);
    };
    // The error_code form returns an empty path for something that is not a link, where the other
    // form would throw. If Save replaced a link with a plain file, the comparison would fail on an
    // empty string.
    auto linkText = [](const std::string& path) {
        std::error_code notALink;
        return fs::read_symlink(path, notALink).string();
    };
    // Each case prepares the files, states what Save should return, and checks the disk
    // afterwards. The lambdas refer to the locals above, so the table must stay within this test.
    struct Case {
        const char* name;
        std::function<void()> make;
        bool saved;
        std::function<void()> check;
    } cases[] = {
        {"a chain of relative links into another folder",
         [&] {
             writeWithMode(real, before, fs::perms(0640));
             // A relative link is resolved from the folder that holds it: app.ini leads to
             // next.ini in sub, and from there ../elsewhere/real.ini leads to the real file.
             fs::create_symlink("../elsewhere/real.ini", sub + "/next.ini");
             fs::create_symlink("next.ini", Path());
         },
         true,
         [&] {
             // The link must survive, with the new text and the old mode 0640 found at the far end
             // of the chain.
             EXPECT_EQ(linkText(Path()), "next.ini");
             EXPECT_EQ(ReadAll(real), after);
             EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
         }},
        {"a link to a profile not made yet", [&] { fs::create_symlink(real, Path()); }, true,
         [&] {
             EXPECT_EQ(linkText(Path()), real);
             EXPECT_EQ(ReadAll(real), "[Settings]\nPreviewPages=2\n");
         }},
        {"read-only", [&] { writeWithMode(Path(), before, fs::perms(0444)); }, false,
         [&] {
             EXPECT_EQ(ReadAll(Path()), before);
             EXPECT_EQ(fs::status(Path()).permissions(), fs::perms(0444));
         }},
        {"a mode of its own", [&] { writeWithMode(Path(), before, fs::perms(0604)); }, true,
         [&] {
             EXPECT_EQ(ReadAll(Path()), after);
             EXPECT_EQ(fs::status(Path()).permissions(), fs::perms(0604));
         }},
        {"a link planted where a temporary file could go",
         [&] {
             Write(before);
             std::ofstream(victim) << "not the profile's";
             // A save that wrote through this fixed name would follow the link and overwrite the
             // victim.
             fs::create_symlink(victim, Path() + ".tmp");
         },
         true,
         [&] {
             EXPECT_EQ(ReadAll(victim), "not the profile's");
             EXPECT_TRUE(fs::is_symlink(Path() + ".tmp"));
             EXPECT_FALSE(fs::is_symlink(Path()));
             EXPECT_EQ(ReadAll(Path()), after);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are removed each time, so no link, mode or victim from one case reaches the
        // next. A path that isn't there is no error.
        for (const std::string& path : {sub, elsewhere, victim})
            fs::remove_all(path);
        fs::create_directories(sub);
        fs::create_directories(elsewhere);
        c.make();
        CProfile profile(Path());
        // Loading succeeds in every case, also for the link whose target does not exist, which
        // counts as an empty profile.
        ASSERT_TRUE(profile.Load());
        profile.SetString("Settings", "PreviewPages", "2");
        EXPECT_EQ(profile.Save(), c.saved);
        c.check();
        for (const std::string& dir : {sub, elsewhere}) {
            // The planted app.ini.tmp has no dash after tmp and so does not match; only leftovers
            // with .tmp- in their name do.
            for (const fs::directory_entry& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind";
        }
    }
}

TEST_F(ProfileFile, ApplicationStartsOnAGarbageProfileAndRewritesOnlyTheRecentList)
{
    // With XDG_CONFIG_HOME unset, the path comes from HOME, which puts the profile in the
    // temporary folder under .config.
    const EnvironmentOverride home("HOME", folder.path().toStdString());
    const EnvironmentOverride configHome("XDG_CONFIG_HOME", std::nullopt);
    const std::string path = folder.filePath(".config/Key/TestApp.ini").toStdString();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // With room for four files, the empty File1 is skipped and File9 is out of range, leaving
    // /kept and /old. Adding /new in front gives File1 to File3 in the final file, and the stale
    // File9 is gone.
    std::ofstream(path, std::ios::binary) << "\x7f\x45\x4c\x46 binary\n[Settings]\nPreviewPages=lots\n"
                                             "[Recent File List]\nFile1=\nFile2=/kept\nFile3=/old\nFile9=/x\n";
    // The resources are set before the application is built and taken away after the inner block
    // has destroyed it.
    AfxSetResources(&testshell::TestResources());
    {
        testshell::CTestApp app;
        app.SetRegistryKey("Key");
        EXPECT_EQ(app.GetProfilePath(), path);
        app.LoadStdProfileSettings(4);
        EXPECT_EQ(app.m_nNumPreviewPages, 0u);  // not a number: as if absent
        ASSERT_EQ(app.GetRecentFileList().size(), 2u);
        EXPECT_EQ(app.GetRecentFileList()[0], "/kept");
        app.AddToRecentFileList("/new");
        app.ExitInstance();
    }
    AfxSetResources(nullptr);
    EXPECT_EQ(ReadAll(path), "\x7f\x45\x4c\x46 binary\n[Settings]\nPreviewPages=lots\n"
                             "[Recent File List]\nFile1=/new\nFile2=/kept\nFile3=/old\n");
}

TEST_F(ProfileFile, WithoutAHomeInTheEnvironmentTheProfileIsInTheUsersHomeFolder)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    // getpwuid returns a buffer that later calls may overwrite, so the folder is copied into a
    // string before the application runs.
    const std::string expected = std::string(user->pw_dir) + "/.config/Key/TestApp.ini";
    const EnvironmentOverride configHome("XDG_CONFIG_HOME", std::nullopt);
    AfxSetResources(&testshell::TestResources());
    // An unset, an empty and a relative HOME are treated alike: none is used, and the folder from
    // the user database takes its place.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        // Declared before the application, the override is in force for the application's whole
        // life and is undone only after it.
        const EnvironmentOverride homeVariable("HOME", home ? std::optional<std::string>(home) : std::nullopt);
        testshell::CTestApp app;
        app.SetRegistryKey("Key");
        EXPECT_EQ(app.GetProfilePath(), expected) << "HOME=" << (home ? home : "(unset)");
    }
    AfxSetResources(nullptr);
}

TEST_F(ProfileFile, ApplicationProfileValues)
{
    // An absolute XDG_CONFIG_HOME keeps this test's writes in the temporary folder.
    const EnvironmentOverride configHome("XDG_CONFIG_HOME", folder.path().toStdString());
    AfxSetResources(&testshell::TestResources());
    {
        testshell::CTestApp app;
        app.SetRegistryKey("Key");
        EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 0), 0u);
        EXPECT_EQ(app.GetProfileString("S", "E", "fallback"), "fallback");
        app.WriteProfileInt("Settings", "PreviewPages", 2);
        // A value occupies one line of the file, so the line break is stored as a space, as the
        // read below shows.
        app.WriteProfileString("S", "E", "line one\nline two");
        EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 0), 2u);
        EXPECT_EQ(app.GetProfileString("S", "E"), "line one line two");
    }
    AfxSetResources(nullptr);
}

}  // namespace
