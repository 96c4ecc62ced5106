/*
 * Runs preference stores against real files in a throwaway folder and checks three things: the
 * values read back, the messages logged and what is left on disk. A store reads its file when
 * constructed and writes it in Save, so a reload is tested by opening a second store on the same
 * path. Damaged, unreadable, linked and half-written files are prepared by hand before the store
 * opens. The files-changed hook and the environment variables belong to the whole process, so the
 * tests that touch them put them back.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using engine::LogType;
using engine::PreferenceStore;

namespace {

// Gives a test its own empty folder, the path of a preferences file not yet made, and a capture of
// the log.
class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        engine::Log::SetConsoleEnabled(false);
        // Process id and test name together keep test programs running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / fmt::format("quenvale-prefs-{}-{}", ::getpid(),
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of the same name may remain from a run that died
        // before its cleanup.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "preferences.json";
    }
    // Child processes started by the tests leave through _Exit, which runs no destructors, so they
    // do not delete the folder under the parent.
    ~PrefsTest() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a store opens it.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Matches by prefix, since the rest of a set-aside file's name is chosen by the store.
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("preferences.json.corrupt-")) out.push_back(e.path());
        return out;
    }

    engine::LogCapture log;
    fs::path dir, file;
};

TEST_F(PrefsTest, ValuesOfEachKindSurviveASaveAndReload) {
    {
        PreferenceStore s(file);
        s.SetFloat("MasterVolume", 0.0001f);
        // One third has no exact decimal form, so this catches a save that writes too few digits
        // to restore the same float.
        s.SetFloat("MusicVolume", 1.0f / 3.0f);
        s.SetInt("Mute", 1);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // the minus is applied.
        s.SetInt("Big", -2147483647 - 1);
        s.SetString("Name", "Ünïcode \"quoted\"");
        ASSERT_TRUE(s.Save());
    }
    PreferenceStore s(file);
    EXPECT_EQ(s.GetFloat("MasterVolume"), 0.0001f);   // exactly, not approximately
    EXPECT_EQ(s.GetFloat("MusicVolume"), 1.0f / 3.0f);
    EXPECT_EQ(s.GetInt("Mute"), 1);
    EXPECT_EQ(s.GetInt("Big"), -2147483647 - 1);
    EXPECT_EQ(s.GetString("Name"), "Ünïcode \"quoted\"");
    EXPECT_EQ(log.CountType(LogType::Warning) + log.CountType(LogType::Error), 0);
}

TEST_F(PrefsTest, AKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    PreferenceStore s(file);
    EXPECT_FALSE(s.HasKey("Mute"));
    EXPECT_EQ(s.GetInt("Mute", 7), 7);
    s.SetInt("Mute", 1);
    // No conversion between kinds: the integer 1 is not read as 1.0, the caller gets its default.
    EXPECT_EQ(s.GetFloat("Mute", 0.5f), 0.5f);
    s.SetFloat("Mute", 0.25f);   // replaces the integer
    EXPECT_EQ(s.GetInt("Mute", 3), 3);
    EXPECT_EQ(s.GetFloat("Mute"), 0.25f);
    s.DeleteKey("Mute");
    EXPECT_FALSE(s.HasKey("Mute"));
    s.DeleteKey("Mute");   // deleting a missing key is fine
}

TEST_F(PrefsTest, AMissingFileIsAnEmptyStoreWithoutComplaint) {
    // Neither the file nor its folder exists. Opening must stay silent, as on a first start.
    PreferenceStore s(dir / "sub" / "preferences.json");
    EXPECT_FALSE(s.HasKey("MasterVolume"));
    EXPECT_TRUE(log.Entries().empty());
    s.SetInt("Mute", 0);
    EXPECT_TRUE(s.Save());   // creates the missing folder
    EXPECT_TRUE(fs::exists(dir / "sub" / "preferences.json"));
}

TEST_F(PrefsTest, AFolderThatCannotBeWrittenIsReportedOnceARunNotAtEverySave) {
    // A plain file in place of the folder makes the save fail for root too, which permissions
    // alone would not.
    std::ofstream(dir / "taken") << "a file where the settings folder would go";
    PreferenceStore s(dir / "taken" / "preferences.json");
    s.SetInt("Mute", 1);
    EXPECT_FALSE(s.Save());
    s.SetInt("Mute", 0);
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(s.Save());
    // Three saves failed, but one error is logged.
    EXPECT_EQ(log.CountType(engine::LogType::Error), 1);
}

TEST_F(PrefsTest, ACorruptFileIsSetAsideWithOneWarningAndNeverOverwritten) {
    // From broken syntax to well-formed JSON of the wrong shape, kind or range.
    // 18446744073709551615 is 2^64 - 1, which becomes -1 if cut down to 32 bits; 1e39 is above the
    // largest float, about 3.4e38, and 1e400 above the largest double, about 1.8e308.
    const char* bad[] = {"",
                         "{\"floats\": {\"MasterVolume\": 0.5",
                         "[1, 2]",
                         "{\"floats\": 3}",
                         "{\"floats\": {\"MasterVolume\": \"loud\"}}",
                         "{\"ints\": {\"Mute\": 1.5}}",
                         "{\"ints\": {\"Mute\": 99999999999}}",
                         "{\"ints\": {\"Mute\": 18446744073709551615}}",   // not -1
                         "{\"floats\": {\"MusicVolume\": 1e39}}",          // no float holds it
                         "{\"floats\": {\"MusicVolume\": 1e400}}",         // no double either
                         "{\"floats\": {\"Music\nVolume\": \"x\"}}",
                         "\x89PNG\r\n\x1b[2J"};
    for (const char* text : bad) {
        // Clears the previous round's leftovers, so the counts of one file and one message below
        // belong to this text alone.
        for (auto& p : Aside()) fs::remove(p);
        log.Clear();
        Write(text);
        PreferenceStore s(file);
        EXPECT_FALSE(s.HasKey("MasterVolume")) << text;
        // Stops here unless there is exactly one entry, since the next lines index it.
        ASSERT_EQ(log.Entries().size(), 1u) << text;
        EXPECT_EQ(log.Entries()[0].type, LogType::Warning);
        EXPECT_TRUE(log.Contains(file.string())) << log.Entries()[0].text;
        // One line, whatever bytes the file held.
        EXPECT_EQ(log.Entries()[0].text.find_first_of("\n\r\x1b\x89"), std::string::npos) << log.Entries()[0].text;
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u) << text;
        EXPECT_EQ(Read(aside[0]), text);
        // The bad file was moved, not copied, so the save below has nothing to overwrite.
        EXPECT_FALSE(fs::exists(file));
        // Saving afterwards writes a fresh file and leaves the old one alone.
        s.SetInt("Mute", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(Read(aside[0]), text);
        EXPECT_EQ(PreferenceStore(file).GetInt("Mute"), 1);
    }
}

TEST_F(PrefsTest, TheWarningSaysWhyTheFileWasRejected) {
    Write("{\"floats\": {\"MasterVolume\": \"loud\"}}");
    PreferenceStore s(file);
    // The reason names section and key, so someone editing the file by hand can find the value.
    EXPECT_TRUE(log.Contains("floats.MasterVolume is not a number")) << log.Entries().at(0).text;
}

TEST_F(PrefsTest, ValuesAFileCouldNotHoldAreRefusedAndEverythingAcceptedReadsBack) {
    PreferenceStore s(file);
    s.SetFloat("MusicVolume", 0.5f);
    // JSON has no notation for NaN or infinity, so accepting them would produce a file that cannot
    // be read back.
    EXPECT_FALSE(s.SetFloat("MusicVolume", std::nanf("")));
    EXPECT_FALSE(s.SetFloat("MusicVolume", INFINITY));
    EXPECT_FALSE(s.SetString("Name", "\xff\xfe"));
    // The byte c3 begins a two-byte UTF-8 sequence that is not completed. Keys follow the same
    // rule as string values.
    EXPECT_FALSE(s.SetInt("Bad\xc3", 1));
    // One error per refusal: two floats, one string, one key.
    EXPECT_EQ(log.CountType(LogType::Error), 4);
    // The message about the bad key must not carry its raw byte into the log.
    EXPECT_FALSE(log.Contains("\xc3"));
    EXPECT_EQ(s.GetFloat("MusicVolume"), 0.5f);   // unchanged
    EXPECT_FALSE(s.HasKey("Name"));
    // The largest finite float, the upper end of what is accepted.
    EXPECT_TRUE(s.SetFloat("Huge", 3.4028235e38f));
    // The explicit length 3 keeps the zero byte; built from the bare literal, the string would end
    // after "a".
    EXPECT_TRUE(s.SetString("Nul\n", std::string("a\0b", 3)));
    ASSERT_TRUE(s.Save());
    log.Clear();
    PreferenceStore again(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(again.GetFloat("MusicVolume"), 0.5f);
    EXPECT_EQ(again.GetFloat("Huge"), 3.4028235e38f);
    EXPECT_EQ(again.GetString("Nul\n"), std::string("a\0b", 3));
}

TEST_F(PrefsTest, ASymlinkedFileIsWrittenThroughItsLink) {
    fs::create_directories(dir / "dotfiles");
    // The target is relative to the link's own folder and does not exist yet, so the first save
    // has to create it through the link.
    fs::create_symlink("dotfiles/prefs.json", file);
    PreferenceStore s(file);
    s.SetInt("Mute", 1);
    ASSERT_TRUE(s.Save());
    // Renaming a new file over the path itself would replace the link with a plain file and cut
    // off the real one.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(PreferenceStore(dir / "dotfiles" / "prefs.json").GetInt("Mute"), 1);
    // Saves once more, now that the target exists.
    s.SetInt("Mute", 0);
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(PreferenceStore(file).GetInt("Mute"), 0);
}

TEST_F(PrefsTest, AnUnreadableFileIsAPermissionProblemNotCorruption) {
    // The content is valid, so the permissions are the sole reason the read fails. The checks run
    // inside the child because its log is not visible to the parent; it exits with 0 on success, 1
    // on a failed check and 2 if it could not give up root.
    Write("{\"ints\": {\"Mute\": 1}}");
    ::chmod(file.c_str(), 0);
    // Root reads anything, so the check runs as an ordinary user in a child process.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(2);
            PreferenceStore s(file);
            s.SetInt("Mute", 0);
            const bool saved = s.Save();
            const bool oneWarning = log.CountType(LogType::Warning) == 1 && log.Contains("cannot be read") &&
                                    log.Contains("Permission denied");
            std::_Exit(!saved && oneWarning && Aside().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(file.c_str(), 0644);
    // The store could not read the file, so its save had to fail rather than replace values it had
    // not seen.
    EXPECT_EQ(Read(file), "{\"ints\": {\"Mute\": 1}}");
}

TEST_F(PrefsTest, ATemporaryFileOfASaveWhoseProcessDiedIsRemoved) {
    // Forking and reaping a child is a way to get a process id that was real and is now unused.
    pid_t child = ::fork();
    if (child == 0) std::_Exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);   // its pid now names no process
    const fs::path dead = dir / fmt::format("preferences.json.tmp-{}", child);
    // The test's own id stands for a process still running. Both files hold the same broken text,
    // so just the id in the name tells them apart.
    const fs::path running = dir / fmt::format("preferences.json.tmp-{}", ::getpid());
    std::ofstream(dead) << "{";
    std::ofstream(running) << "{";
    PreferenceStore s(file);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(running));   // a save in progress is left alone
}

// Two engines of one process save the same file (the game's and a test's, or two sessions).
TEST_F(PrefsTest, TwoStoresOfOneProcessSavingAtOnceBothSucceed) {
    // Both stores share a process id, so a temporary name built from the id alone would be the
    // same for both.
    PreferenceStore a(file), b(file);
    a.SetInt("Mute", 1);
    b.SetInt("Mute", 0);
    bool aSaved = true, bSaved = true;
    std::thread other([&] {
        // Save stands to the left of &&, so it still runs after an earlier failure. The flag is
        // written by this thread alone and read after the join.
        for (int i = 0; i < 40; ++i) aSaved = a.Save() && aSaved;
    });
    for (int i = 0; i < 40; ++i) bSaved = b.Save() && bSaved;
    other.join();
    EXPECT_TRUE(aSaved);
    EXPECT_TRUE(bSaved);
}

TEST_F(PrefsTest, AFailedSaveKeepsThePreviousFile) {
    {
        PreferenceStore s(file);
        s.SetFloat("MasterVolume", 0.5f);
        ASSERT_TRUE(s.Save());
    }
    // Compared byte for byte at the end, so a rewrite with equal values in another layout would
    // show as well.
    const std::string before = Read(file);
    // The temporary file cannot be made where a folder of the same name is in the way.
    fs::create_directories(dir / fmt::format("preferences.json.tmp-{}", ::getpid()) / "x");
    // Opened with the obstacle in place. The folder contains another one, so a plain remove cannot
    // clear it away.
    PreferenceStore s(file);
    s.SetFloat("MasterVolume", 0.1f);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(log.CountType(LogType::Error), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_EQ(Read(file), before);
}

TEST_F(PrefsTest, ALeftoverTemporaryFileFromACrashIsIgnored) {
    {
        PreferenceStore s(file);
        s.SetInt("Mute", 1);
        ASSERT_TRUE(s.Save());
    }
    // Process 1 exists on a running Linux system, so this is not a dead process's file that
    // opening would clear up. The half-written text must not be read.
    std::ofstream(dir / "preferences.json.tmp-1", std::ios::binary) << "{\"ints\": {\"Mu";
    PreferenceStore s(file);
    EXPECT_EQ(s.GetInt("Mute"), 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PrefsTest, TheDefaultPathFollowsTheXdgRules) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied, because setenv may invalidate the pointers getenv returned. The pointers still tell
    // unset from empty when restoring. The checks below are EXPECTs, as an ASSERT would return
    // before the restore.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path("/tmp/cfg/quenvale/preferences.json"));
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);   // not absolute: ignored
    EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path("/home/someone/.config/quenvale/preferences.json"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path("/home/someone/.config/quenvale/preferences.json"));
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

namespace {

// The browser build copies the files to its storage when told they changed: after every write
// that lands, and only then.
int g_filesChanged = 0;
// A plain function with a global counter, since the hook is set as a function address and carries
// no state of its own.
void CountFilesChanged() { ++g_filesChanged; }

TEST_F(PrefsTest, TheFilesChangedHookHearsOfEveryWriteThatLandsAndNothingElse) {
    // The hook is shared by all stores of the process, so it is cleared again before the test
    // ends.
    PreferenceStore::SetFilesChangedHook(&CountFilesChanged);
    g_filesChanged = 0;
    {
        PreferenceStore s(file);   // a missing file: nothing written
        EXPECT_EQ(g_filesChanged, 0);
        s.SetInt("Mute", 1);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(g_filesChanged, 1);
        EXPECT_FALSE(s.SetFloat("MasterVolume", NAN));   // refused: no save, no copy
        EXPECT_EQ(g_filesChanged, 1);
    }
    Write("{\"floats\": 3}");
    PreferenceStore corrupt(file);   // set aside: the folder changed
    // Counted in the constructor: moving the bad file aside changes the folder without any Save.
    EXPECT_EQ(g_filesChanged, 2);
    // Without write permission on the folder no temporary file can be made in it, though its
    // entries can still be looked up.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool readOnly = ::access(dir.c_str(), W_OK) != 0;   // root writes anyway
    corrupt.SetInt("Mute", 0);
    EXPECT_EQ(corrupt.Save(), !readOnly);
    // As an ordinary user the save fails and the count stays 2; as root it succeeds and makes 3.
    EXPECT_EQ(g_filesChanged, readOnly ? 2 : 3);   // a failed save changed nothing
    // Needed before the last save, and for the fixture to be able to empty the folder.
    fs::permissions(dir, fs::perms::owner_all);
    PreferenceStore::SetFilesChangedHook(nullptr);
    // This save may write, but with the hook cleared the count must stay as it was.
    PreferenceStore(file).Save();
    EXPECT_EQ(g_filesChanged, readOnly ? 2 : 3);
}

}  // namespace
