// A purged frame's objects go with it: after Delete and Purge of the shown
// frame, every frame of the made file carries its own frame object, named as
// its own playback record, and its own drawn objects; the purged frame's
// action moves to the frame after it.
#include "AnsweredBoxes.h"
#include "HolderInMainWindow.h"
#include "MadeFileFrames.h"
#include "MadeObjects.h"
#include "RecordedProject.h"

#include "app/MenuIds.h"
#include "canvas/records/sAllObjects.h"
#include "canvas/strip/NavigationBarBase.h"
#include "store/DatRecords.h"

#include <QAction>

#include <map>
#include <string>
#include <vector>

using namespace mainwin;
using namespace menuid;

namespace {

struct Case {
    const char* name;
    int frames;
    int purged;             // 1-based frame shown, marked deleted and purged
    std::vector<int> drawn; // 1-based frames given a rectangle first
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PurgeFrameObjects : public HolderInMainWindowTest, public ::testing::WithParamInterface<Case> {
  protected:
    bool appendsFrame() const override { return false; }

    void trigger(int id) {
        QAction* a = w->actionById(id);
        ASSERT_NE(a, nullptr) << id;
        a->trigger();
    }

    // Shows the 1-based frame, as a click on its cell in the strip does.
    void go(int frame) {
        w->frameStrip()->set_current_frame(frame);
        ASSERT_EQ(w->project().m_currentFrame, frame - 1);
        ASSERT_EQ(holder->getCurrentFrame(), frame - 1);
    }

    // The left edge of the frame's one rectangle as the make would store it.
    int rectangleLeft(int frame) {
        std::vector<sAllObjects> records;
        EXPECT_TRUE(holder->getVectorRef(records, frame - 1));
        const StoredShape* r = testsupport::firstOfKind<StoredShape>(records, RECTANGLE);
        EXPECT_NE(r, nullptr) << "frame " << frame;
        return r ? r->left : -1;
    }

    std::string vlmPath() const { return home() + "/zedaro/Untitled.vlm"; }

    // The made file's playback records, one per made frame.
    std::vector<SPlayBackFrameInfo> madePlayback() { return testsupport::playbackRecordsOf(vlmPath()); }
};

TEST_P(PurgeFrameObjects, EachMadeFrameKeepsItsOwnObjects) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordedProjectWithActions(w, c.frames, {c.purged - 1}));
    ProjectTables& p = w->project();
    const SRect purgedClick{40, 50, 90, 80};
    p.m_vPlayBackFrameInfo[size_t(c.purged - 1)].clickRect = purgedClick;

    // A rectangle of its own on each listed frame, each at another place.
    std::map<int, int> lefts; // 1-based frame -> left edge of its rectangle
    for (int f : c.drawn) {
        ASSERT_NO_FATAL_FAILURE(go(f));
        drag(RECTANGLE, {100 + 10 * f, 100}, {300 + 10 * f, 200});
        lefts[f] = rectangleLeft(f);
    }
    ASSERT_NO_FATAL_FAILURE(go(c.purged));
    trigger(EDIT_DELETE_FRAME);
    ASSERT_TRUE(p.m_vEditInfo[size_t(c.purged - 1)].deletedFlag);
    trigger(EDIT_PURGE_FRAMES);
    ASSERT_EQ(p.m_dwFrameCount, uint32_t(c.frames - 1));
    answering({}, [&] { trigger(FILE_MAKE); });
    ASSERT_EQ(p.m_dwFrameCount, 0u) << "the make succeeded";

    const std::vector<SPlayBackFrameInfo> playback = madePlayback();
    const auto objects = testsupport::objectsOf(vlmPath());
    ASSERT_EQ(playback.size(), size_t(c.frames - 1));
    ASSERT_EQ(objects.size(), playback.size());
    for (size_t i = 0; i < playback.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i + 1));
        // The frame recorded at this position before the purge.
        const int own = int(i) + 1 < c.purged ? int(i) + 1 : int(i) + 2;
        const std::string name = "Frame " + std::to_string(own);
        EXPECT_EQ(playback[i].name(), name);
        ASSERT_FALSE(objects[i].empty());
        ASSERT_EQ(objects[i][0].drawingObject, FRAMEOBJECT) << "the frame object comes first";
        const NVFrame* frame = objects[i][0].get<NVFrame>();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_Caption, name) << "named as its own playback record";
        EXPECT_EQ(int(frame->events.size()), 2);
        // Its own rectangle, or none; never the purged frame's.
        const StoredShape* r = testsupport::firstOfKind<StoredShape>(objects[i], RECTANGLE);
        if (lefts.count(own)) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->left, lefts[own]);
        } else {
            EXPECT_EQ(r, nullptr) << "the purged frame's rectangle went with it";
        }
        // The purged frame's action leads into the frame after it.
        const bool tookAction = own == c.purged + 1;
        EXPECT_EQ(playback[i].vType, tookAction ? VALIDATION_MOUSE : VALIDATION_NONE);
        if (tookAction) {
            EXPECT_EQ(playback[i].clickRect.left, purgedClick.left);
            EXPECT_EQ(playback[i].clickRect.bottom, purgedClick.bottom);
        }
    }
}

const Case kCases[] = {
    {"NothingShownBefore", 11, 6, {}},
    {"RectangleOnThePurgedFrame", 11, 6, {6}},
    {"NextFrameWithAnObjectOfItsOwn", 11, 6, {7}},
    {"BothFramesWithObjects", 11, 6, {6, 7}},
    {"PositionEightOfTwentyNine", 29, 8, {}},
};

INSTANTIATE_TEST_SUITE_P(Author, PurgeFrameObjects, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
