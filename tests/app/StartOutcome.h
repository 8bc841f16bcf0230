// What became of a start that may run out of memory: its main window shows,
// or it ends with "velmora cannot start: ..." and status 1. Anything else (a
// signal, the crash handler's line, another status, a start that neither
// shows nor ends) is a fault.
#pragma once

#include "AuthorSessionFixture.h"

#include <csignal>
#include <optional>
#include <string>

namespace testsupport {

struct StartOutcome {
    bool shown = false;
    bool ended = false; // with its line and status 1
    std::string fault;  // empty when shown or ended
};

// Waits on the started program `p`, then kills it.
inline StartOutcome startOutcome(Process& p, const std::string& line = "velmora cannot start: ") {
    StartOutcome o;
    const bool settled = waitUntil(
        [&] {
            return !p.running() || p.err().find("Fatal signal") != std::string::npos ||
                   !shownWindow("Velmora 1.0 - .*", 0).empty();
        },
        30000);
    if (!settled) {
        o.fault = "the start neither shows its window nor ends";
    } else if (p.err().find("Fatal signal") != std::string::npos) {
        o.fault = "the start crashed";
    } else if (p.running()) {
        o.shown = true;
    } else {
        const std::optional<int> status = p.wait(5000);
        if (!status || *status != 1)
            o.fault = "the start ended with status " + (status ? std::to_string(*status) : "unknown") +
                      " (128 + 6 is an abort, 128 + 11 a segmentation fault)";
        else if (p.err().find(line) == std::string::npos)
            o.fault = "the start ended without \"" + line + "\"";
        else
            o.ended = true;
    }
    p.signal(SIGKILL);
    p.wait(5000);
    if (!o.fault.empty())
        o.fault += "\n" + p.err();
    return o;
}

} // namespace testsupport
