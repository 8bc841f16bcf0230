// Figures of the test process itself, and of another, read from /proc.
#pragma once

#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testsupport {

// A size in the status of process `pid` (VmSize:, VmPeak:) in kB; 0 when unknown.
inline long statusKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    return 0;
}

// The state letter of process `pid` ('R', 'S', 'T' stopped, 'Z' ended but
// not waited for); 0 when there is no such process.
inline char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // After the name in parentheses, which may hold blanks.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// True while `pid` is a process that has not ended (a zombie has ended).
inline bool alive(pid_t pid) {
    const char state = processState(pid);
    return state != 0 && state != 'Z';
}

// The threads the kernel lists for the process now.
inline int threadsListed() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Address space the process holds now, in bytes.
inline uint64_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// A figure of /proc/self/io ("rchar:", "syscr:" ...); 0 when not there.
inline uint64_t ioFigure(const std::string& name) {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == name)
            return value;
    return 0;
}

// Bytes the process has read through the system so far.
inline uint64_t bytesRead() {
    return ioFigure("rchar:");
}

// Read calls the process has made through the system so far.
inline uint64_t readCalls() {
    return ioFigure("syscr:");
}

} // namespace testsupport
