// One running copy of the program per data folder. While copy A runs with
// its frames, a second start with the same HOME, with or without a file,
// opens nothing and changes no file: it says so on standard error and in a
// box, and ends with a non-zero status once the box is answered. A's frames
// stay in its working frame file and A's make writes them all. (The crash
// box, a start of the program while the crashing copy still holds the lock,
// is StartupErrors.CrashShowsTheBoxAndEndsWithStatusOne.) A lock file that
// cannot be used lets the start go on at once, saying so.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "SpareUser.h"
#include "WindowsOfProcess.h"

#include <dirent.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

const char kAlreadyRunning[] = "velmora is already running for this user (data folder ";

// What a file is: its inode, size, change time and bytes.
std::string stateOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + "\n" +
           readFile(path);
}

// Every entry of a folder and its state.
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                files[e->d_name] = stateOf(folder + "/" + e->d_name);
        closedir(d);
    }
    return files;
}

class OneCopyPerDataFolder : public AuthorSession {
  protected:
    // Runs the program under a user id no account uses (root's test) with
    // HOME, a runtime folder and a font cache of its own; gives the program
    // to start.
    std::string asAnotherUser(ProcessOptions& o) {
        const uid_t id = spareUserId().value_or(47000);
        const std::string runtime = root.file("runtime"), cache = root.file("font-cache");
        mkdir(runtime.c_str(), 0700);
        mkdir(cache.c_str(), 0700);
        for (const std::string& folder : {home(), home() + "/zedaro", runtime, cache})
            EXPECT_EQ(chown(folder.c_str(), id, id), 0) << folder;
        EXPECT_EQ(chmod(root.path().c_str(), 0711), 0);
        o.env["XDG_RUNTIME_DIR"] = runtime;
        // The test fonts, with a cache that user may write.
        if (const char* fonts = getenv("FONTCONFIG_FILE")) {
            std::string config = readFile(fonts);
            const size_t from = config.find("<cachedir>"), to = config.find("</cachedir>");
            if (from != std::string::npos && to != std::string::npos)
                config.replace(from + 10, to - from - 10, cache);
            writeFile(root.file("fonts.conf"), config);
            chmod(root.file("fonts.conf").c_str(), 0644);
            o.env["FONTCONFIG_FILE"] = root.file("fonts.conf");
        }
        std::vector<std::string> command = asUserId(id);
        command.push_back(velmoraBinary());
        o.args.insert(o.args.begin(), command.begin() + 1, command.end());
        return command.front();
    }
};

TEST_F(OneCopyPerDataFolder, ASecondStartSaysSoInABoxEndsAndTouchesNothingOfTheFirst) {
    Process a;
    std::string main;
    Rect canvas;
    ASSERT_TRUE(startWithAFrame(a, main, canvas)) << a.err();
    ASSERT_TRUE(waitUntil([&] { return framesOnDisk(workingFile()).count == 1; }, 10000)) << a.err();
    for (int frames = 2; frames <= 3; ++frames) {
        focus(main);
        runCommand("xdotool key F5");
        ASSERT_TRUE(waitUntil([&] { return framesOnDisk(workingFile()).count == frames; }, 10000))
            << framesOnDisk(workingFile()).count << " frames\n"
            << a.err();
    }

    const std::string dataFolder = home() + "/zedaro";
    const std::string in = root.file("in");
    mkdir(in.c_str(), 0755);
    writeFile(in + "/p.vlm",
              readFile(std::string(VELMORA_SOURCE_ROOT) + "/tests/fuzz/corpus/small-project.vlm"));
    const auto dataBefore = filesIn(dataFolder);
    const auto inBefore = filesIn(in);
    ASSERT_EQ(dataBefore.count("Untitled.dat"), 1u);

    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {in + "/p.vlm"}}) {
        SCOPED_TRACE(args.empty() ? "no file" : "with a file");
        Process b;
        ASSERT_TRUE(b.start(velmoraBinary(), options(args)));
        std::string box, bMain;
        waitUntil(
            [&] {
                return !b.running() || !(box = windowOf(b, "Velmora 1.0")).empty() ||
                       !(bMain = windowOf(b, "Velmora 1.0 - .*")).empty();
            },
            30000);
        ASSERT_TRUE(bMain.empty()) << "the second copy shows its main window\n" << b.err();
        ASSERT_FALSE(box.empty()) << "the second copy shows no box\n" << b.err();
        EXPECT_EQ(splashShown(), "") << "the second copy shows its splash";
        EXPECT_NE(b.err().find(kAlreadyRunning + dataFolder + ").\n"), std::string::npos) << b.err();
        const std::optional<int> status = answerUntilEnded(b, box);
        ASSERT_TRUE(status.has_value()) << "the second copy ends once its box is answered";
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(filesIn(dataFolder) == dataBefore) << "a file of the data folder changed";
        EXPECT_TRUE(filesIn(in) == inBefore) << "the file's folder changed";
        ASSERT_TRUE(a.running()) << a.err();
    }

    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << a.err();
    EXPECT_EQ(framesOfOutputFile(vlm), 3);
    quit(a, main);
}

// The lock file removed while a copy runs: the folder itself still keeps a
// second copy out.
TEST_F(OneCopyPerDataFolder, ALockFileRemovedWhileACopyRunsStillKeepsASecondOut) {
    Process a;
    std::string main;
    Rect canvas;
    ASSERT_TRUE(startWithAFrame(a, main, canvas)) << a.err();
    const std::string dataFolder = home() + "/zedaro";
    ASSERT_EQ(unlink((dataFolder + "/.velmora.lock").c_str()), 0);

    Process b;
    ASSERT_TRUE(b.start(velmoraBinary(), options()));
    std::string box, bMain;
    waitUntil(
        [&] {
            return !b.running() || !(box = windowOf(b, "Velmora 1.0")).empty() ||
                   !(bMain = windowOf(b, "Velmora 1.0 - .*")).empty();
        },
        30000);
    ASSERT_TRUE(bMain.empty()) << "the second copy shows its main window\n" << b.err();
    ASSERT_FALSE(box.empty()) << "the second copy shows no box\n" << b.err();
    EXPECT_NE(b.err().find(kAlreadyRunning + dataFolder + ").\n"), std::string::npos) << b.err();
    const std::optional<int> status = answerUntilEnded(b, box);
    ASSERT_TRUE(status.has_value()) << "the second copy ends once its box is answered";
    EXPECT_NE(*status, 0);
    ASSERT_TRUE(a.running()) << a.err();
    quit(a, main);
}

} // namespace

// A lock file that cannot be used (a FIFO, one its user cannot write, a
// link) neither stops nor holds up the start: the main window shows, the
// lock file stays as it was, and standard error says a second copy will not
// be stopped.
TEST_F(OneCopyPerDataFolder, AnUnusableLockFileLetsTheStartGoOnSayingSo) {
    const std::string dataFolder = home() + "/zedaro";
    const std::string lockFile = dataFolder + "/.velmora.lock";
    const std::string elsewhere = root.file("elsewhere");
    mkdir(dataFolder.c_str(), 0755);
    writeFile(elsewhere, "not a lock");
    struct Case {
        const char* name;
        std::function<int()> make;
        const char* why;
        bool readOnly; // run by a user who cannot write the FIFO
    };
    const Case cases[] = {
        {"a FIFO its user cannot write", [&] { return mkfifo(lockFile.c_str(), 0444); },
         " is not a regular file", true},
        {"a FIFO", [&] { return mkfifo(lockFile.c_str(), 0644); }, " is not a regular file", false},
        {"a symbolic link", [&] { return symlink(elsewhere.c_str(), lockFile.c_str()); },
         " is a symbolic link", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(lockFile.c_str());
        ASSERT_EQ(c.make(), 0);
        struct stat before {};
        ASSERT_EQ(lstat(lockFile.c_str(), &before), 0);
        ProcessOptions o = options();
        // Root writes any FIFO: the start runs as a user who cannot.
        const std::string program = c.readOnly && geteuid() == 0 ? asAnotherUser(o) : velmoraBinary();
        Process p;
        ASSERT_TRUE(p.start(program, o));
        std::string main;
        // Each look runs xdotool: a longer step keeps the bound near its time.
        waitUntil([&] { return !p.running() || !(main = windowOf(p, "Velmora 1.0 - .*")).empty(); }, 30000,
                  250);
        ASSERT_FALSE(main.empty()) << "the start waits on the lock file or ends\n" << p.err();
        EXPECT_NE(p.err().find("velmora: the data folder's lock cannot be used (" + lockFile + c.why +
                               "): a second copy of velmora for this folder will not be stopped.\n"),
                  std::string::npos)
            << p.err();
        struct stat after {};
        EXPECT_EQ(lstat(lockFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the lock file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(readFile(elsewhere), "not a lock");
        quit(p, main);
        EXPECT_FALSE(p.running()) << p.err();
    }
}
