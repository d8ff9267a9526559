// FindWindowEx among a parent's children and among top-level windows.
#include "platform/win/windows/Window.h"
#include "platform/win/windows/WindowStyles.h"
#include "platform/win/windows/WindowTree.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Builds a small window tree for each test and checks which handle FindWindowEx picks from it. The
// host holds a panel and two windows of one class, one with a caption and one without, and a third
// of that class sits inside the panel, so a search that goes too deep or matches too loosely
// returns the wrong handle. Destroying the host removes whatever is still below it; a test that
// adds or detaches a window destroys that one itself.
class WindowSearch : public testing::Test {
protected:
    // The order follows the tree: each parent must exist before Make can create a child in it.
    void SetUp() override {
        host = CreateWindowEx(0, "SearchHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
        panel = Make("TPanel", "Panel1", host);
        namedRenderer = Make("VideoRenderer", "VideoWindow", host);
        unnamedRenderer = Make("VideoRenderer", "", host);
        nested = Make("VideoRenderer", "Nested", panel);
    }
    void TearDown() override { DestroyWindow(host); }

    static HWND Make(const char* cls, const char* caption, HWND parent) {
        return CreateWindowEx(0, cls, caption, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr);
    }

    HWND host{}, panel{}, namedRenderer{}, unnamedRenderer{}, nested{};
};

TEST_F(WindowSearch, FindsChildrenByClassAndCaption) {
    struct Case {
        const char* cls;
        const char* caption;
        HWND expected;
    };
    // Null matches anything, while an empty caption matches only a window whose caption is empty:
    // the second case must pass over namedRenderer, which has the same class.
    const Case cases[] = {
        {"VideoRenderer", "VideoWindow", namedRenderer},
        {"VideoRenderer", "", unnamedRenderer},
        {"TPanel", nullptr, panel},
        {nullptr, "Panel1", panel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowEx(host, nullptr, c.cls, c.caption), c.expected)
            << (c.cls ? c.cls : "(any)") << " / " << (c.caption ? c.caption : "(any)");
    // Only direct children are searched, names compare exactly.
    EXPECT_EQ(FindWindowEx(host, nullptr, "VideoRenderer", "Nested"), nullptr);
    EXPECT_EQ(FindWindowEx(panel, nullptr, "VideoRenderer", "Nested"), nested);
    // Differs only in letter case, and the next search gives only the start of the caption;
    // neither may match.
    EXPECT_EQ(FindWindowEx(host, nullptr, "videorenderer", "VideoWindow"), nullptr);
    EXPECT_EQ(FindWindowEx(host, nullptr, "VideoRenderer", "Video"), nullptr);
}

TEST_F(WindowSearch, ContinuesAfterAGivenChild) {
    // Which of the two comes first is left open; the test asks only for two different windows and
    // then an end.
    HWND first = FindWindowEx(host, nullptr, "VideoRenderer", nullptr);
    ASSERT_NE(first, nullptr);
    HWND second = FindWindowEx(host, first, "VideoRenderer", nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // nested has this class too but lies one level deeper, so the search ends here.
    EXPECT_EQ(FindWindowEx(host, second, "VideoRenderer", nullptr), nullptr);
    EXPECT_EQ(FindWindowEx(host, nested, nullptr, nullptr), nullptr);  // not a child of host
}

TEST_F(WindowSearch, FindsTopLevelWindowsWithoutParent) {
    HWND floating = CreateWindowEx(0, "VideoRenderer", "Floating", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr);
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, "VideoRenderer", "Floating"), floating);
    // The desktop window as parent means the same as null: search the top-level windows.
    EXPECT_EQ(FindWindowEx(GetDesktopWindow(), nullptr, "VideoRenderer", "Floating"), floating);
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, "VideoRenderer", "VideoWindow"), nullptr);  // a child, not top level
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, "SearchHost", nullptr), host);

    // A child set free becomes findable among the top-level windows.
    SetParent(namedRenderer, nullptr);
    EXPECT_EQ(FindWindowEx(nullptr, nullptr, "VideoRenderer", "VideoWindow"), namedRenderer);
    DestroyWindow(floating);
    // No longer below host, so TearDown would not reach it.
    DestroyWindow(namedRenderer);
}

}  // namespace
}  // namespace vantaro
