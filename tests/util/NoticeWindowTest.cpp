#include "util/NoticeWindow.h"
#include "tests/kit/SimTest.h"
#include "util/AircraftPath.h"

using namespace Sablek;

using NoticeWindowTest = testkit::SimTest;

TEST_F(NoticeWindowTest, CentredAboveTheMiddleOfTheScreen) {
    NoticeWindow window(240, 50, "ERROR: something");
    auto widgets = standin::liveWidgets();
    ASSERT_EQ(widgets.size(), 1u);
    // Right minus left is the requested 240 and top minus bottom the requested 50. Left plus right
    // is 1024, so the window's horizontal middle is at x 512.
    EXPECT_EQ(widgets[0].left, 392);
    EXPECT_EQ(widgets[0].right, 632);
    EXPECT_EQ(widgets[0].bottom, 609);
    EXPECT_EQ(widgets[0].top, 659);
    EXPECT_EQ(widgets[0].descriptor, "ERROR: something");
    EXPECT_EQ(widgets[0].widgetClass, xpWidgetClass_MainWindow);
    int exists = 0;
    // The close-box property reads 1.
    EXPECT_EQ(XPGetWidgetProperty(widgets[0].id, xpProperty_MainWindowHasCloseBoxes, &exists), 1);
}

TEST_F(NoticeWindowTest, CloseBoxThenDeleteDestroysNothingTwice) {
    auto window = std::make_unique<NoticeWindow>(240, 50, "text");
    void* widget = window->widget();
    // The close box destroys the widget at once. Deleting the window afterwards must not destroy
    // it again, which doubleDestroyCount would record.
    EXPECT_TRUE(standin::pressCloseBox(widget));
    EXPECT_TRUE(standin::liveWidgets().empty());
    window.reset();
    EXPECT_EQ(standin::doubleDestroyCount(), 0);

    // Without the close box, deleting the window removes its widget.
    window = std::make_unique<NoticeWindow>(240, 50, "text");
    window.reset();
    EXPECT_TRUE(standin::liveWidgets().empty());
    EXPECT_EQ(standin::doubleDestroyCount(), 0);
}

class AircraftPathTest : public ::testing::Test {};

TEST_F(AircraftPathTest, PathsRelativeToTheAircraftFolder) {
    // The folder keeps its trailing separator and relative is appended as given, hence the doubled
    // slash.
    const struct {
        const char* acf;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"/X/Aircraft/Heavy/Jet/jet.acf", "/plugins/Orlavex/cache/",
         "/X/Aircraft/Heavy/Jet//plugins/Orlavex/cache/"},
        {"/X/Aircraft/Heavy/Jet/jet.acf", "/plugins/Orlavex/Resources/WMM2005.cof",
         "/X/Aircraft/Heavy/Jet//plugins/Orlavex/Resources/WMM2005.cof"},
        // The last separator ends the folder, even when a folder's name contains the file name.
        {"/X/jet.acf/jet.acf", "/r", "/X/jet.acf//r"},
    };
    for (const auto& c : cases) {
        standin::Config config;
        config.aircraftPath = c.acf;
        standin::reset(config);
        EXPECT_EQ(aircraftRelativePath(c.relative), c.expected) << c.acf;
    }
    standin::Config empty;
    empty.aircraftPath = "";
    standin::reset(empty);
    // An empty aircraft path gives no folder, so the call throws runtime_error.
    EXPECT_THROW(aircraftRelativePath("/plugins/Orlavex/cache/"), std::runtime_error);
}
