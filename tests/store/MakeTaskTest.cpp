#include "store/MakeTask.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    MakeQueues queues;
    MakeTask task;
    size_t at;
};

// Reading comes first, then the oldest gather or band whose rows are read,
// then a band's compression, then the oldest key frame's while fewer than the
// make's threads compress key frames; work whose rows are not read waits, and
// so do key frames younger than one not read yet.
TEST(NextMakeTask, FollowsTheStatesOfTheWaitingJobs) {
    const Case cases[] = {
        {"nothing waits", {false, {}, {}, false, {}}, MakeTask::None, 0},
        {"a read before everything", {true, {true}, {true}, true, {true}}, MakeTask::Read, 0},
        {"a ready gather before a ready band", {false, {true}, {true}, true, {true}}, MakeTask::Gather, 0},
        {"the first ready gather", {false, {false, false, true, true}, {}, false, {}}, MakeTask::Gather, 2},
        {"gathers not ready: a ready band",
         {false, {false}, {false, true}, true, {true}},
         MakeTask::Build,
         1},
        {"the oldest ready band", {false, {}, {true, true}, false, {}}, MakeTask::Build, 0},
        {"no band ready: compression", {false, {false}, {false, false}, true, {}}, MakeTask::Compress, 0},
        {"a band's compression before a key frame's", {false, {}, {}, true, {true}}, MakeTask::Compress, 0},
        {"only a key frame waits", {false, {}, {}, false, {true}}, MakeTask::CompressKey, 0},
        {"bands wait for rows: a key frame",
         {false, {false}, {false}, false, {true}},
         MakeTask::CompressKey,
         0},
        {"bands wait for rows, nothing to compress", {false, {false}, {false}, false, {}}, MakeTask::None, 0},
        {"every thread on a key frame: a band still",
         {false, {}, {}, true, {true}, false},
         MakeTask::Compress,
         0},
        {"every thread on a key frame: a read still",
         {true, {}, {}, false, {true}, false},
         MakeTask::Read,
         0},
        {"every thread on a key frame: no other", {false, {}, {}, false, {true}, false}, MakeTask::None, 0},
        {"the oldest key frame read: it goes",
         {false, {}, {}, false, {true, false, true}},
         MakeTask::CompressKey,
         0},
        {"a younger key frame read first waits for the oldest",
         {false, {}, {}, false, {false, true, true}},
         MakeTask::None,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MakeTaskChoice got = nextMakeTask(c.queues);
        EXPECT_EQ(int(got.task), int(c.task));
        if (c.task == MakeTask::Gather || c.task == MakeTask::Build) {
            EXPECT_EQ(got.at, c.at);
        }
    }
}

} // namespace
