// One running copy of the program per data folder. While copy A runs with
// its frames, a second start with the same HOME, with or without a file,
// opens nothing and changes no file: it says so on standard error and in a
// box, and ends with a non-zero status once the box is answered. A's frames
// stay in its working frame file and A's make writes them all. (The crash
// box, a start of the program while the crashing copy still holds the lock,
// is StartupErrors.CrashShowsTheBoxAndEndsWithStatusOne.)
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "WindowsOfProcess.h"

#include <dirent.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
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

class OneCopyPerDataFolder : public AuthorSession {};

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

} // namespace
