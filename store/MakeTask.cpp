#include "store/MakeTask.h"

MakeTaskChoice nextMakeTask(const MakeQueues& q) {
    if (q.readWaiting)
        return {MakeTask::Read, 0};
    for (size_t at = 0; at < q.gatherReady.size(); ++at)
        if (q.gatherReady[at])
            return {MakeTask::Gather, at};
    for (size_t at = 0; at < q.buildReady.size(); ++at)
        if (q.buildReady[at])
            return {MakeTask::Build, at};
    if (q.compressWaiting)
        return {MakeTask::Compress, 0};
    const bool oldestKeyBuilt = !q.keysBuilt.empty() && q.keysBuilt.front();
    return {oldestKeyBuilt && q.keySlot ? MakeTask::CompressKey : MakeTask::None, 0};
}
