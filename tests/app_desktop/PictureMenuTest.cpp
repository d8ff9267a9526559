// The picture's context menu in the running player under a real window manager,
// driven by real input: a right click on the picture opens it, its full-screen
// entry puts the playing picture over the whole monitor and the Menu key on the
// picture brings the menu back to return it to its slot; its desktop entry puts
// the picture on the desktop behind the windows, and a right click on the empty
// slot brings it back. Each step is read on the screen's pixels. Its track entries
// list the file's audio and subtitle tracks, marked as they play, and choose them.
#include "DesktopPlayer.h"

#include "app/PictureMenu.h"
#include "media/FilterGraph.h"

#include "tests/player_e2e/PlayerDriving.h"

#include "platform/com/Utf16.h"
#include "platform/vcl/Screen.h"
#include "platform/win/windows/WindowPlacement.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vantaro {
namespace {

using test::Input;
using test::OnScreen;
using test::RightClickOn;
using test::ShowsPicture;
using test::WaitFor;

// A submenu's entries: each one's text and whether it is marked.
using MenuEntries = std::vector<std::pair<std::string, bool>>;

class PictureMenuTest : public test::DesktopPlayer {
protected:
    TPictureMenu& Menu() {
        auto* menu = dynamic_cast<TPictureMenu*>(Window().PopupMenu());
        if (!menu) throw std::runtime_error("the video window has no picture menu");
        return *menu;
    }
    bool MenuShown() {
        QMenu* shown = Menu().ShownMenu();
        return shown && shown->isVisible();
    }
    // Chooses an entry of the open menu with the mouse, through its submenus:
    // {"&Zoom", "25 %"}.
    void Choose(std::initializer_list<const char*> Path) {
        ASSERT_TRUE(WaitFor([this] { return MenuShown(); })) << "the menu did not open";
        QMenu* menu = Menu().ShownMenu();
        for (const char* caption : Path) {
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); })) << "no menu for " << caption;
            QAction* entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromUtf8(caption)) entry = action;
            ASSERT_NE(entry, nullptr) << "no entry " << caption;
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(entry).center());
            test::Settle();
            ASSERT_TRUE(Input({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}));
            menu = entry->menu();
        }
    }
    // The entries of the open menu's submenu Caption.
    MenuEntries Entries(const char* Caption) {
        MenuEntries entries;
        if (!WaitFor([this] { return MenuShown(); })) return entries;
        for (QAction* action : Menu().ShownMenu()->actions())
            if (action->text() == QString::fromUtf8(Caption) && action->menu())
                for (QAction* entry : action->menu()->actions())
                    entries.emplace_back(entry->text().toStdString(), entry->isChecked());
        return entries;
    }
    // The name of the kind's track playing (or shown) now; "" for none.
    std::string Selected(TTrackKind Kind) {
        for (const TTrack& track : Graph().Tracks())
            if (track.Kind == Kind && track.Selected) return Utf16ToUtf8(track.Name).value_or("?");
        return "";
    }
    // A part of the screen well away from the main form, where only full-screen or
    // desktop playback can put the picture.
    RECT AwayFromMainForm() {
        RECT frame{};
        GetWindowRect(MainForm->FrameHandle(), &frame);
        const int width = Screen->Monitors(0)->Width(), height = Screen->Monitors(0)->Height();
        return RECT{std::min(frame.right + 40, width - 200), 120, width - 40, height - 120};
    }
    // Opens the menu with the Menu key on the picture (focused by a click) and
    // takes it back to its slot.
    void BackWithMenuKey() {
        const RECT r = OnScreen(Window());
        ASSERT_TRUE(Input({"mousemove", std::to_string(r.left + 20), std::to_string(r.top + 20), "click", "1"}));
        test::Settle();
        ASSERT_TRUE(Input({"key", "Menu"}));
        Choose({"&Back to the window"});
        ASSERT_TRUE(WaitFor([this] { return !Window().FullScreen(); }));
        EXPECT_EQ(Window().Parent(), MainForm->Panel1);
    }
};

TEST_F(PictureMenuTest, FullScreenOnAMonitorAndBackOnPixels) {
    RunWith("bench_640x480.mp4", [this] {
        const RECT away = AwayFromMainForm();
        ASSERT_FALSE(ShowsPicture(away)) << "the picture is there before full screen";
        ASSERT_TRUE(RightClickOn(Window()));
        Choose({"&Full screen", MonitorCaption(0).c_str()});
        ASSERT_TRUE(WaitFor([this] { return Window().FullScreen(); }));
        TMonitor& monitor = *Screen->Monitors(0);
        const RECT covered = OnScreen(Window());
        EXPECT_EQ(covered.left, monitor.Left());
        EXPECT_EQ(covered.top, monitor.Top());
        EXPECT_EQ(covered.right - covered.left, monitor.Width());
        EXPECT_EQ(covered.bottom - covered.top, monitor.Height());
        EXPECT_TRUE(WaitFor([&] { return ShowsPicture(away); })) << "the picture does not fill the monitor";
        EXPECT_EQ(Graph().GetState(), gsPlaying);

        BackWithMenuKey();
        EXPECT_TRUE(WaitFor([&] { return !ShowsPicture(away); })) << "the picture stays over the monitor";
        EXPECT_TRUE(WaitFor([this] { return ShowsPicture(OnScreen(Window())); })) << "no picture in the slot";
        EXPECT_EQ(OnScreen(Window()).right - OnScreen(Window()).left, 182) << "the slot's size is not back";
        EXPECT_EQ(Graph().GetState(), gsPlaying);

        // Entered from the menu and left with a key: the slot's size comes back all the same.
        ASSERT_TRUE(RightClickOn(Window()));
        Choose({"&Full screen", MonitorCaption(0).c_str()});
        ASSERT_TRUE(WaitFor([this] { return Window().FullScreen(); }));
        const RECT full = OnScreen(Window());
        ASSERT_TRUE(Input({"mousemove", std::to_string(full.left + 20), std::to_string(full.top + 20), "click", "1"}));
        test::Settle();
        ASSERT_TRUE(Input({"key", "Escape"}));
        ASSERT_TRUE(WaitFor([this] { return !Window().FullScreen(); })) << "Esc did not leave full screen";
        EXPECT_TRUE(WaitFor([this] { return OnScreen(Window()).right - OnScreen(Window()).left == 182; }))
            << "the slot's size is not back after Esc";
    });
}

TEST_F(PictureMenuTest, DesktopPlaybackAndBackOnPixels) {
    RunWith("bench_640x480.mp4", [this] {
        const RECT away = AwayFromMainForm();
        const QImage button = test::Grab(OnScreen(*MainForm->BtnChange));
        ASSERT_TRUE(RightClickOn(Window()));
        Choose({"Play on the &desktop"});
        ASSERT_TRUE(WaitFor([this] { return Window().DesktopPlayback(); }));
        EXPECT_TRUE(WaitFor([&] { return ShowsPicture(away); })) << "the picture is not on the desktop";
        // The main form stays in front of the desktop's picture.
        EXPECT_EQ(test::Grab(OnScreen(*MainForm->BtnChange)), button) << "the picture covers the main form";

        ASSERT_TRUE(RightClickOn(*MainForm->Panel1));
        Choose({"&Back to the window"});
        ASSERT_TRUE(WaitFor([this] { return !Window().DesktopPlayback(); }));
        EXPECT_EQ(Window().Parent(), MainForm->Panel1);
        EXPECT_TRUE(WaitFor([&] { return !ShowsPicture(away); })) << "the picture stays on the desktop";
        EXPECT_TRUE(WaitFor([this] { return ShowsPicture(OnScreen(Window())); })) << "no picture in the slot";
    });
}

TEST_F(PictureMenuTest, AspectAndZoomEntriesMarkAndChangeTheWindowsMode) {
    RunWith("bench_640x480.mp4", [this] {
        ASSERT_TRUE(RightClickOn(Window()));
        Choose({"&Aspect", "&Stretched"});
        ASSERT_TRUE(WaitFor([this] { return Window().AspectRatio() == rmStretched; }));
        ASSERT_TRUE(RightClickOn(Window()));
        Choose({"&Zoom", "25 %"});
        ASSERT_TRUE(WaitFor([this] { return Window().DigitalZoom() == 25; }));
        ASSERT_TRUE(RightClickOn(Window()));
        ASSERT_TRUE(WaitFor([this] { return MenuShown(); }));
        int checked = 0;
        for (QAction* action : Menu().ShownMenu()->findChildren<QAction*>()) {
            if (!action->isChecked()) continue;
            ++checked;
            EXPECT_TRUE(action->text() == "&Stretched" || action->text() == "25 %") << action->text().toStdString();
        }
        EXPECT_EQ(checked, 2);
        ASSERT_TRUE(Input({"key", "Escape"}));
    });
}

TEST_F(PictureMenuTest, TrackEntriesListMarkAndChooseTheFilesTracks) {
    RunWith("tracks.mkv", [this] {
        ASSERT_TRUE(RightClickOn(Window()));
        EXPECT_EQ(Entries("A&udio"), (MenuEntries{{"English", false}, {"French", true}}));
        Choose({"A&udio", "English"});
        EXPECT_TRUE(WaitFor([this] { return Selected(tkAudio) == "English"; })) << Selected(tkAudio);
        EXPECT_EQ(Graph().GetState(), gsPlaying);

        ASSERT_TRUE(RightClickOn(Window()));
        EXPECT_EQ(Entries("A&udio"), (MenuEntries{{"English", true}, {"French", false}}));
        EXPECT_EQ(Entries("&Subtitles"), (MenuEntries{{"&Off", true}, {"German", false}}));
        Choose({"&Subtitles", "German"});
        EXPECT_TRUE(WaitFor([this] { return Graph().SubtitlesVisible(); }));
        EXPECT_EQ(Selected(tkSubtitle), "German");
        EXPECT_EQ(Selected(tkAudio), "English");
        EXPECT_EQ(Graph().GetState(), gsPlaying);
    });
}

}  // namespace
}  // namespace vantaro
