// One running copy of the program per data folder. While copy A runs with
// its frames, a second start with the same HOME, with or without a file,
// opens nothing and changes no file: it says so on standard error and in a
// box, and ends with a non-zero status once the box is answered. A's frames
// stay in its working frame file and A's make writes them all; so too where
// the file system gives no locks (the flock stand-in), where the data
// folder's link holds it. (The crash box, a start of the program while the
// crashing copy still holds the lock, is
// StartupErrors.CrashShowsTheBoxAndEndsWithStatusOne.) A lock file that
// cannot be used lets the start go on at once, the link holding the folder;
// where neither lock can be had the start goes on once a box has said so.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "SpareUser.h"
#include "WindowsOfProcess.h"
#include "app/DataFolderLink.h"

#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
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

// What a file is: its inode, size, change time and bytes, or a link's target.
std::string stateOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + "\n" +
           (S_ISLNK(st.st_mode) ? "-> " + linkTargetAt(path).value_or("") : readFile(path));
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
    void secondStartsAreRefused(const std::map<std::string, std::string>& env, bool byTheLink);

    // A file system that gives no locks, through the stand-in.
    const std::map<std::string, std::string> withoutLocks = {{"LD_PRELOAD", FLOCK_STAND_IN_LIB},
                                                             {"FLOCK_STAND_IN", "no-locks"}};
};

// Copy A with three frames, then second starts with and without a file;
// then A's make. `env` is added to every start's; where the link refuses
// (`byTheLink`), the line names it and A's process.
void OneCopyPerDataFolder::secondStartsAreRefused(const std::map<std::string, std::string>& env,
                                                  bool byTheLink) {
    const auto withEnv = [&](ProcessOptions o) {
        for (const auto& [name, value] : env)
            o.env[name] = value;
        return o;
    };
    Process a;
    ASSERT_TRUE(a.start(velmoraBinary(), withEnv(options())));
    const std::string main = startedWindow();
    ASSERT_FALSE(main.empty()) << a.err();
    // An F5 pressed while the window is still settling can be lost: it is
    // pressed again while its frame is not on disk.
    for (int frames = 1; frames <= 3; ++frames) {
        bool appended = false;
        for (int attempt = 0; attempt < 3 && !appended; ++attempt) {
            focus(main);
            runCommand("xdotool key F5");
            appended = waitUntil([&] { return framesOnDisk(workingFile()).count >= frames; }, 8000);
        }
        ASSERT_TRUE(appended) << framesOnDisk(workingFile()).count << " frames\n" << a.err();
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
        ASSERT_TRUE(b.start(velmoraBinary(), withEnv(options(args))));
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
        EXPECT_NE(b.err().find(kAlreadyRunning + dataFolder + ")." +
                               (byTheLink ? " The link " + DataFolderLink::pathIn(dataFolder) +
                                                " names process " + std::to_string(a.pid()) + " (velmora) on "
                                          : std::string("\n"))),
                  std::string::npos)
            << b.err();
        const std::optional<int> status = answerUntilEnded(b, box);
        ASSERT_TRUE(status.has_value()) << "the second copy ends once its box is answered";
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(filesIn(dataFolder) == dataBefore) << "a file of the data folder changed";
        EXPECT_TRUE(filesIn(in) == inBefore) << "the file's folder changed";
        ASSERT_TRUE(a.running()) << a.err();
    }

    const long frames = long(framesOnDisk(workingFile()).count);
    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << a.err();
    EXPECT_EQ(framesOfOutputFile(vlm), frames);
    quit(a, main);
}

TEST_F(OneCopyPerDataFolder, ASecondStartSaysSoInABoxEndsAndTouchesNothingOfTheFirst) {
    secondStartsAreRefused({}, false);
}

// An NFS home whose lock service does not answer: no flock holds, the link does.
TEST_F(OneCopyPerDataFolder, WithoutLocksASecondStartIsStillRefused) {
    secondStartsAreRefused(withoutLocks, true);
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
// lock file stays as it was, and the link holds the folder, so nothing says
// that a second copy will not be stopped.
TEST_F(OneCopyPerDataFolder, AnUnusableLockFileLetsTheStartGoOnHeldByTheLink) {
    const std::string dataFolder = home() + "/zedaro";
    const std::string lockFile = dataFolder + "/.velmora.lock";
    const std::string link = DataFolderLink::pathIn(dataFolder);
    const std::string elsewhere = root.file("elsewhere");
    mkdir(dataFolder.c_str(), 0755);
    writeFile(elsewhere, "not a lock");
    struct Case {
        const char* name;
        std::function<int()> make;
        bool readOnly; // run by a user who cannot write the FIFO
    };
    const Case cases[] = {
        {"a FIFO its user cannot write", [&] { return mkfifo(lockFile.c_str(), 0444); }, true},
        {"a FIFO", [&] { return mkfifo(lockFile.c_str(), 0644); }, false},
        {"a symbolic link", [&] { return symlink(elsewhere.c_str(), lockFile.c_str()); }, false},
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
        EXPECT_EQ(p.err().find("will not be stopped"), std::string::npos) << p.err();
        const auto held = DataFolderLink::Copy::fromTarget(linkTargetAt(link).value_or(""));
        EXPECT_TRUE(held && held->pid == p.pid())
            << "the link does not name the copy: " << linkTargetAt(link).value_or("none");
        struct stat after {};
        EXPECT_EQ(lstat(lockFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the lock file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(readFile(elsewhere), "not a lock");
        quit(p, main);
        EXPECT_FALSE(p.running()) << p.err();
        EXPECT_FALSE(linkTargetAt(link).has_value()) << "the link stays after the copy";
    }
}

// The link already in the data folder decides a start: one naming a live
// process of this machine whose copy ran on the link alone refuses it (that
// process may be no copy of velmora), as one naming another machine, a
// process that cannot be looked at or a boot before this one on a network
// file system does, and as anything but a link at its name does, with its
// path for the author to remove; one a killed copy left, naming a process id
// used again since, a boot before this one on a local file system, or a copy
// that held the flock this start holds now, is taken over and goes when the
// copy ends. Where no lock and no link can be had, a box says that a second
// copy will not be stopped, and the start goes on.
TEST_F(OneCopyPerDataFolder, TheLinkThereDecidesTheStart) {
    const std::string dataFolder = home() + "/zedaro";
    const std::string link = DataFolderLink::pathIn(dataFolder);
    const std::string taking = DataFolderLink::takeOverPathIn(dataFolder);
    mkdir(dataFolder.c_str(), 0755);
    // The lock file, as a link whose copy held its flock names it.
    const int lockFd = open((dataFolder + "/.velmora.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lockFd, 0);
    const std::string lockFile = DataFolderLink::lockFileId(lockFd);
    close(lockFd);
    // This test's process: a live one, no copy of velmora.
    const DataFolderLink::Copy test = DataFolderLink::System::real().self;
    ASSERT_FALSE(test.pidNamespace.empty()) << "no pid namespace in /proc";
    const std::string testProcess = "process " + std::to_string(getpid());

    enum class Locks { Flock, Off, OffNoLinks }; // Off: no flock holds
    const auto start = [&](Process& p, Locks locks, const char* fileSystem) {
        ProcessOptions o = options();
        if (locks != Locks::Flock)
            o.env.insert(withoutLocks.begin(), withoutLocks.end());
        else
            o.env["LD_PRELOAD"] = FLOCK_STAND_IN_LIB;
        if (locks == Locks::OffNoLinks)
            o.env["SYMLINK_STAND_IN"] = "refused";
        if (fileSystem)
            o.env["STATFS_STAND_IN"] = fileSystem;
        return p.start(velmoraBinary(), o);
    };
    const auto shown = [](Process& p, std::string& box, std::string& main) {
        box.clear();
        main.clear();
        // Each look runs xdotool: a longer step keeps the bound near its time.
        waitUntil(
            [&] {
                return !p.running() || !(box = windowOf(p, "Velmora 1.0")).empty() ||
                       !(main = windowOf(p, "Velmora 1.0 - .*")).empty();
            },
            30000, 250);
    };
    // What lies at the link's name: a link and its target, or another thing.
    const auto atTheLink = [&] {
        struct stat st {};
        if (lstat(link.c_str(), &st) != 0)
            return std::string("nothing");
        return std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " +
               linkTargetAt(link).value_or("");
    };
    const auto plant = [&](const std::function<void(DataFolderLink::Copy&)>& shape) {
        return [&, shape] {
            DataFolderLink::Copy c = test;
            shape(c);
            ASSERT_EQ(symlink(c.target().c_str(), link.c_str()), 0);
        };
    };
    const auto otherNamespace = [](DataFolderLink::Copy& c) {
        c.pidNamespace = c.pidNamespace == "1" ? "2" : "1";
    };
    const auto otherBoot = [](DataFolderLink::Copy& c) { c.bootId = c.bootId == "b1" ? "b2" : "b1"; };
    const std::string names = " The link " + link + " names ";
    const std::string notALink =
        " " + link +
        " is not a symbolic link, so it names no copy of velmora; once none runs for this folder, "
        "remove it.";

    enum class Start { RefusedNamingTheLink, TakesOver, ToldGoesOn };
    struct Row {
        std::string name;
        std::function<void()> plant; // what lies at the link's name
        Locks locks;
        const char* fileSystem; // the folder's, as statfs gives it; none: the real one
        Start start;
        std::string said = ""; // after the line of a refusal
    };
    std::vector<Row> rows = {
        {"a live process that is not velmora, without locks", plant([](auto&) {}), Locks::Off, nullptr,
         Start::RefusedNamingTheLink, names + testProcess + " ("},
        {"a live process that is not velmora, whose copy ran on the link alone, the flock held here",
         plant([](auto&) {}), Locks::Flock, nullptr, Start::RefusedNamingTheLink, names + testProcess + " ("},
        {"a live process that is not velmora, whose copy held the flock held here",
         plant([&](auto& c) { c.flock = lockFile; }), Locks::Flock, nullptr, Start::TakesOver},
        {"a copy that was killed",
         [&] {
             Process killed;
             std::string box, main;
             if (!start(killed, Locks::Off, nullptr))
                 return;
             shown(killed, box, main);
             EXPECT_FALSE(main.empty()) << "the copy to kill does not start\n" << killed.err();
             killed.signal(SIGKILL);
             killed.wait(10000);
         },
         Locks::Off, nullptr, Start::TakesOver},
        {"a process id used again", plant([](auto& c) { c.startTime += 1; }), Locks::Off, nullptr,
         Start::TakesOver},
        {"a copy of another pid namespace that held the flock held here", plant([&](auto& c) {
             otherNamespace(c);
             c.flock = lockFile;
         }),
         Locks::Flock, nullptr, Start::TakesOver},
        {"a copy of another pid namespace that held the flock, without locks", plant([&](auto& c) {
             otherNamespace(c);
             c.flock = lockFile;
         }),
         Locks::Off, nullptr, Start::RefusedNamingTheLink, names + testProcess + " on "},
        {"another machine", plant([](auto& c) {
             c.machineId = c.machineId == "0a1b2c3d4e5f60718293a4b5c6d7e8f9"
                               ? "f9"
                               : "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
             c.hostName = "elsewhere";
         }),
         Locks::Off, nullptr, Start::RefusedNamingTheLink,
         " The link " + link + " says that a copy of velmora runs on elsewhere (" + testProcess + ")"},
        {"this machine, started again since, on a local file system", plant(otherBoot), Locks::Off, "ext4",
         Start::TakesOver},
        {"another boot of this machine id on a network file system", plant(otherBoot), Locks::Off, "nfs",
         Start::RefusedNamingTheLink, names + testProcess + " on "},
        {"a takeover folder left by a killed start",
         [&] {
             plant([](auto& c) { c.startTime += 1; })();
             ASSERT_EQ(mkdir(taking.c_str(), 0700), 0);
         },
         Locks::Off, nullptr, Start::RefusedNamingTheLink,
         " The link " + link + " is being taken over by another start of velmora, or " + taking},
        {"no link possible and no flock", [] {}, Locks::OffNoLinks, nullptr, Start::ToldGoesOn},
    };
    const std::pair<const char*, std::function<int()>> things[] = {
        {"a file", [&] { return writeFile(link, "a file"), 0; }},
        {"a folder", [&] { return mkdir(link.c_str(), 0755); }},
        {"a FIFO", [&] { return mkfifo(link.c_str(), 0644); }},
    };
    for (const auto& thing : things)
        for (const Locks locks : {Locks::Flock, Locks::Off})
            rows.push_back({std::string(thing.first) + " at the link's name" +
                                (locks == Locks::Flock ? ", the flock held here" : ", without locks"),
                            [make = thing.second] { ASSERT_EQ(make(), 0); }, locks, nullptr,
                            Start::RefusedNamingTheLink, notALink});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (rmdir(link.c_str()) != 0)
            unlink(link.c_str());
        rmdir(taking.c_str());
        row.plant();
        if (::testing::Test::HasFatalFailure())
            return;
        const std::string planted = atTheLink();
        ASSERT_EQ(planted == "nothing", row.start == Start::ToldGoesOn) << planted;

        Process p;
        ASSERT_TRUE(start(p, row.locks, row.fileSystem));
        std::string box, main;
        shown(p, box, main);
        switch (row.start) {
        case Start::RefusedNamingTheLink: {
            ASSERT_TRUE(main.empty()) << "the copy starts\n" << p.err();
            ASSERT_FALSE(box.empty()) << "the copy shows no box\n" << p.err();
            EXPECT_NE(p.err().find(kAlreadyRunning + dataFolder + ")." + row.said), std::string::npos)
                << p.err();
            const std::optional<int> status = answerUntilEnded(p, box);
            ASSERT_TRUE(status.has_value()) << "the copy ends once its box is answered";
            EXPECT_NE(*status, 0);
            EXPECT_EQ(atTheLink(), planted) << "what lies at the link's name was changed";
            break;
        }
        case Start::TakesOver: {
            ASSERT_TRUE(box.empty()) << "the copy shows a box\n" << p.err();
            ASSERT_FALSE(main.empty()) << "the copy does not start\n" << p.err();
            EXPECT_EQ(p.err().find("will not be stopped"), std::string::npos) << p.err();
            const auto held = DataFolderLink::Copy::fromTarget(linkTargetAt(link).value_or(""));
            EXPECT_TRUE(held && held->pid == p.pid())
                << "the link does not name the copy: " << linkTargetAt(link).value_or("none");
            for (const auto& [name, state] : filesIn(dataFolder))
                EXPECT_TRUE(name.rfind(".velmora.running.", 0) != 0) << "a link moved aside stays: " << name;
            quit(p, main);
            EXPECT_FALSE(p.running()) << p.err();
            EXPECT_FALSE(linkTargetAt(link).has_value()) << "the link stays after the copy";
            break;
        }
        case Start::ToldGoesOn: {
            ASSERT_TRUE(main.empty()) << "the copy starts without a word\n" << p.err();
            ASSERT_FALSE(box.empty()) << "the copy shows no box\n" << p.err();
            EXPECT_NE(p.err().find("velmora: the data folder's lock cannot be used (cannot lock " +
                                   dataFolder + "/.velmora.lock: " + std::strerror(ENOLCK) +
                                   "; cannot make the link " + link + ": " + std::strerror(EPERM) +
                                   "): a second copy of velmora for this folder will not be stopped.\n"),
                      std::string::npos)
                << p.err();
            for (int attempt = 0; attempt < 10 && main.empty() && p.running(); ++attempt) {
                runCommand("xdotool windowfocus --sync " + box + " key Return 2>/dev/null");
                waitUntil([&] { return !p.running() || !(main = windowOf(p, "Velmora 1.0 - .*")).empty(); },
                          1000, 250);
            }
            ASSERT_FALSE(main.empty()) << "the start does not go on once the box is answered\n" << p.err();
            EXPECT_FALSE(linkTargetAt(link).has_value());
            quit(p, main);
            EXPECT_FALSE(p.running()) << p.err();
            break;
        }
        }
    }
}
