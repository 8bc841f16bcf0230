// What a worker of the make does next, chosen from the states of the jobs
// waiting: reading first, as it waits for nothing and later frames wait for
// it; then gathering the reference and finding a band's blocks, once the rows
// they read are ready, the oldest such first; then compression. Work whose
// rows are not ready yet is left for later.
#pragma once

#include <cstddef>
#include <vector>

enum class MakeTask { None, Read, Gather, Build, Compress };

// The jobs waiting, as the worker sees them under the pipeline's lock.
struct MakeQueues {
    bool readWaiting = false;      // a frame waits for its rows to be read
    std::vector<bool> gatherReady; // per gather waiting: the rows it copies are read
    std::vector<bool> buildReady;  // per band waiting: the rows it compares against are read
    bool compressWaiting = false;  // a plain chunk waits to be compressed
};

struct MakeTaskChoice {
    MakeTask task = MakeTask::None;
    size_t at = 0; // the gather's or the band's place in its queue
};

MakeTaskChoice nextMakeTask(const MakeQueues& q);
