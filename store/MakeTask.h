// What a worker of the make does next, chosen from the states of the jobs
// waiting: reading first, as it waits for nothing and later frames wait for
// it; then gathering the reference and finding a band's blocks, once the rows
// they read are ready, the oldest such first; then compressing a band's plain
// chunk, which frees it; last a key frame's, which holds no plain chunk while
// it waits (its rows are read again from the file a slice at a time). Work
// whose rows are not ready yet is left for later. There is one worker more
// than the make's threads, and at most as many key frames as threads are
// compressed at once, so that reading never waits for a key frame's long
// compression. Key frames are compressed in their order: a younger one read
// first waits for the oldest, so that the frames done first are the ones
// written next and no finished frame holds its pieces behind an older one
// still waiting for a thread.
#pragma once

#include <cstddef>
#include <vector>

enum class MakeTask { None, Read, Gather, Build, Compress, CompressKey };

// The jobs waiting, as the worker sees them under the pipeline's lock.
struct MakeQueues {
    bool readWaiting = false;      // a frame waits for its rows to be read
    std::vector<bool> gatherReady; // per gather waiting: the rows it copies are read
    std::vector<bool> buildReady;  // per band waiting: the rows it compares against are read
    bool compressWaiting = false;  // a band's plain chunk waits to be compressed
    std::vector<bool> keysBuilt;   // per key frame waiting, oldest first: it is read and may be compressed
    bool keySlot = true;           // fewer key frames are being compressed than the make has threads
};

struct MakeTaskChoice {
    MakeTask task = MakeTask::None;
    size_t at = 0; // the gather's or the band's place in its queue
};

MakeTaskChoice nextMakeTask(const MakeQueues& q);
