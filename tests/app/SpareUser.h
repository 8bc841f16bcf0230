// Running the program as another user without making an account: under a
// numeric user id that no account, group or process uses (root's tests).
#pragma once

#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Whether a process runs with `uid` as its real user.
inline bool runsProcesses(uid_t uid) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        if (found || e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("Uid:", 0) == 0) {
                found = std::stoul(line.substr(4)) == uid;
                break;
            }
    }
    closedir(proc);
    return found;
}

// A user and group id from 47000 on that no account or group uses and no
// process runs as; none when the range holds none.
inline std::optional<uid_t> spareUserId() {
    for (uid_t id = 47000; id < 65000; ++id)
        if (!getpwuid(id) && !getgrgid(gid_t(id)) && !runsProcesses(id))
            return id;
    return std::nullopt;
}

// The command words that run a program as `id` (user and group), without
// supplementary groups.
inline std::vector<std::string> asUserId(uid_t id) {
    const std::string n = std::to_string(id);
    return {"/usr/bin/setpriv", "--reuid=" + n, "--regid=" + n, "--clear-groups"};
}

} // namespace testsupport
