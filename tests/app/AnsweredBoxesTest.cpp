// The tests' answering of boxes ends its wait when a window it cannot answer
// stays up: the test fails naming it, and the program's wait goes on.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"

#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest-spi.h>

#include <functional>
#include <string>

namespace {

// A box whose answers do not close it.
class StayingBox : public QMessageBox {
  public:
    StayingBox() : QMessageBox(QMessageBox::Information, "Staying", "Still here", QMessageBox::Ok) {}
    void done(int) override {}
};

struct UnansweredCase {
    const char* name;
    std::function<void()> show; // shows its window and waits for its end
    QString title, seen;        // the box seen for it
};

void PrintTo(const UnansweredCase& c, std::ostream* os) {
    *os << c.name;
}

class AnsweringBoxes : public ::testing::TestWithParam<UnansweredCase> {
  protected:
    void SetUp() override { mainwin::app(); }
};

TEST_P(AnsweringBoxes, GivesUpAWindowThatStays) {
    const UnansweredCase& c = GetParam();
    std::vector<mainwin::Box> boxes;
    EXPECT_NONFATAL_FAILURE(boxes = mainwin::answering({}, c.show, 300), c.title.toStdString());
    ASSERT_FALSE(boxes.empty()) << "nothing seen";
    EXPECT_EQ(boxes.back().title, c.title);
    EXPECT_TRUE(boxes.back().text.startsWith(c.seen)) << boxes.back().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, AnsweringBoxes,
                         ::testing::Values(UnansweredCase{"ADialog",
                                                          [] {
                                                              QDialog d;
                                                              d.setWindowTitle("Surprise");
                                                              d.exec();
                                                          },
                                                          "Surprise", "a QDialog left unanswered"},
                                           UnansweredCase{"ABoxThatStaysAfterItsAnswer",
                                                          [] {
                                                              StayingBox box;
                                                              box.exec();
                                                          },
                                                          "Staying", "a box that stayed after its answer"}),
                         [](const ::testing::TestParamInfo<UnansweredCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
