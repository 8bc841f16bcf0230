// The windows of one process on the private display, found by the process
// id the toolkit sets on them, and a box answered until its process ends.
#pragma once

#include "support/ProcessRunner.h"

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// The shown top-level window of that process whose title matches `title`
// (a pattern, whole); empty when none.
inline std::string windowOf(Process& p, const std::string& title) {
    return trim(runCommand("xdotool search --all --onlyvisible --pid " + std::to_string(p.pid()) +
                           " --name '^" + title + "$' 2>/dev/null | head -n1"));
}

// Presses `keys` (as `xdotool key` takes them) in `window`, up to three
// times, until a box of that process titled `title` shows or `done` holds;
// the box, or empty.
inline std::string boxAfterKeys(Process& p, const std::string& window, const std::string& keys,
                                const std::string& title, const std::function<bool()>& done = {}) {
    std::string box;
    for (int attempt = 0; attempt < 3 && box.empty() && !(done && done()); ++attempt) {
        runCommand("xdotool windowfocus --sync " + window + " 2>/dev/null");
        runCommand("xdotool key " + keys);
        waitUntil([&] { return (done && done()) || !(box = windowOf(p, title)).empty(); }, 8000);
    }
    return box;
}

// Presses Return in the box until its process ends (the box can be named
// before it is viewable, when focusing it fails); the exit status, none
// when the process runs on after ten tries.
inline std::optional<int> answerUntilEnded(Process& p, const std::string& box) {
    std::optional<int> status;
    for (int attempt = 0; attempt < 10 && !status; ++attempt) {
        runCommand("xdotool windowfocus --sync " + box + " key Return 2>/dev/null");
        status = p.wait(1000);
    }
    return status;
}

} // namespace testsupport
