// The per-user profile file: reading, writing, and files that are not what they should be.
#include "FifoWatchdog.h"
#include "TestShell.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace testshell;

namespace {

// Each test gets a fresh temporary folder, removed with the fixture. The profile sits in a
// subfolder that does not exist at first, so a test that never calls Write also needs Save to
// create it.
class ProfileFile : public ::testing::Test {
public:
    std::string Path() const { return folder.filePath("sub/app.ini").toStdString(); }
    // The folder is made first because a stream opens no file in a missing one. The temporary
    // stream closes at the end of its statement, so the text is on disk when Write returns.
    void Write(const std::string& text)
    {
        std::filesystem::create_directories(folder.filePath("sub").toStdString());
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
    // The second name finds the entry the first one made: the value becomes 3, the first spelling
    // stays, and the file holds one line, not two.
    profile.SetString("Settings", "previewpages", "3");  // names ignore case
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadAll(Path()), "[Recent File List]\nFile1=/tmp/a b.txt\n[Settings]\nPreviewPages=3\n");

    // A second object has only the file to go by, so these values prove the round trip and not
    // what the first one held in memory.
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
    // The length is passed because the bytes hold a null; a plain C string would end there. Only
    // the closing null is dropped. After it come an entry without a name and a section without its
    // closing bracket.
    const std::string garbage = std::string(binary, sizeof binary - 1) + "\n=no name\n[Settings\n";
    Write(garbage + "[Recent File List]\nFile1=/x\n");
    CProfile profile(Path());
    ASSERT_TRUE(profile.Load());
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), "/x");
    profile.SetString("Recent File List", "File2", "/y");
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadAll(Path()), garbage + "[Recent File List]\nFile1=/x\nFile2=/y\n");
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
             // Write is called only for the folder it makes; its empty file must go again, as
             // mkfifo fails on a path that exists.
             t.Write("");
             std::filesystem::remove(t.Path());
             ASSERT_EQ(::mkfifo(t.Path().c_str(), 0600), 0);
         }},
        {"larger than any profile",
         [](ProfileFile& t) { t.Write(std::string(CProfile::kMaxProfileBytes + 1, 'x')); }},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty place. Nothing is cleared after the last one, whose file
        // is measured below the loop.
        std::filesystem::remove_all(folder.filePath("sub").toStdString());
        c.make(*this);
        // Asking for the status does not open the path, so this cannot hang on the FIFO.
        const std::filesystem::file_type kind = std::filesystem::symlink_status(Path()).type();
        CProfile profile(Path());
        {
            const FifoWatchdog watchdog(Path(), FifoWatchdog::End::Read);
            EXPECT_FALSE(profile.Load()) << c.name;
            EXPECT_FALSE(watchdog.Fired()) << c.name << ": the profile was waited on";
        }
        // A changed value gives Save something to write, so its refusal comes from the failed
        // Load.
        profile.SetString("Settings", "PreviewPages", "1");
        EXPECT_FALSE(profile.Save()) << c.name;
        EXPECT_FALSE(profile.IsWritable()) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(Path()).type(), kind) << c.name;
    }
    // This reads what the last case left, so the oversized file must stay last in the table. Its
    // unchanged size shows Save did not cut it short.
    EXPECT_EQ(std::filesystem::file_size(Path()), CProfile::kMaxProfileBytes + 1);
}

TEST_F(ProfileFile, ApplicationStartsOnAGarbageProfileAndRewritesOnlyTheRecentList)
{
    const char* oldHome = std::getenv("HOME");
    // The text is copied because a later setenv may spoil the pointer getenv gave.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", folder.path().toStdString().c_str(), 1);
    // With this variable gone the profile is looked for under .config in HOME, now the temporary
    // folder.
    unsetenv("XDG_CONFIG_HOME");
    const std::string path = folder.filePath(".config/Key/TestApp.ini").toStdString();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "\x7f\x45\x4c\x46 binary\n[Settings]\nPreviewPages=lots\n"
                                             "[Recent File List]\nFile1=\nFile2=/kept\nFile3=/old\nFile9=/x\n";
    AfxSetResources(&testshell::TestResources());
    {
        testshell::CTestApp app;
        app.SetRegistryKey("Key");
        EXPECT_EQ(app.GetProfilePath(), path);
        app.LoadStdProfileSettings(4);
        EXPECT_EQ(app.m_nNumPreviewPages, 0u);  // not a number: as if absent
        // The empty File1 is passed over and File9 is not taken, which leaves /kept and /old.
        ASSERT_EQ(app.GetRecentFileList().size(), 2u);
        EXPECT_EQ(app.GetRecentFileList()[0], "/kept");
        app.AddToRecentFileList("/new");
        app.ExitInstance();
    }
    AfxSetResources(nullptr);
    setenv("HOME", savedHome.c_str(), 1);
    // The new name goes in front and the list is numbered afresh from File1, so File9 is gone. The
    // binary line stays, and so does the value that was read as 0.
    EXPECT_EQ(ReadAll(path), "\x7f\x45\x4c\x46 binary\n[Settings]\nPreviewPages=lots\n"
                             "[Recent File List]\nFile1=/new\nFile2=/kept\nFile3=/old\n");
}

TEST_F(ProfileFile, ApplicationProfileValues)
{
    setenv("XDG_CONFIG_HOME", folder.path().toStdString().c_str(), 1);
    AfxSetResources(&testshell::TestResources());
    {
        testshell::CTestApp app;
        app.SetRegistryKey("Key");
        EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 0), 0u);
        EXPECT_EQ(app.GetProfileString("S", "E", "fallback"), "fallback");
        app.WriteProfileInt("Settings", "PreviewPages", 2);
        // An entry takes one line of the file, so the line break inside the value comes back as a
        // space.
        app.WriteProfileString("S", "E", "line one\nline two");
        EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 0), 2u);
        EXPECT_EQ(app.GetProfileString("S", "E"), "line one line two");
    }
    AfxSetResources(nullptr);
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
