// Commands on a playing DVD: chapters, menus and buttons, stream choices, the
// end of the volume, and the picture that reaches the screen.
#include "DvdTestSupport.h"

#include "../support/ScreenTestSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"
#include "platform/dshow/filters/dvd/DvdLanguage.h"
#include "platform/win/windows/WindowPlacement.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Builds a graph for the test volume and starts every test from the same place: running, with
// title 1 announced. The tests then send commands through g.dvd, read state through g.info and
// look for events in g.seen, which keeps growing; a test that must not match an older event notes
// the list's size before its command and searches from there.
class DvdNavigation : public ::testing::Test {
protected:
    DvdGraph g{"dvd"};
    void SetUp() override {
        ASSERT_TRUE(g.dvd);
        // Run may return S_FALSE while the change of state is still under way, so any success code
        // is accepted.
        ASSERT_TRUE(SUCCEEDED(g.control->Run()));
        ASSERT_TRUE(g.WaitForEvent(EC_DVD_TITLE_CHANGE, 1));
    }
    // Runs a command and waits for it to take effect.
    template <class Call>
    void Command(Call call) {
        // Requires S_OK and a command object, then blocks until the command ends. A failed ASSERT
        // leaves this helper only, and the test that called it carries on.
        ComPtr<IDvdCmd> cmd;
        ASSERT_EQ(call(cmd.Put()), S_OK);
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->WaitForEnd(), S_OK);
    }
};

TEST_F(DvdNavigation, PlayChapterInTitleReportsTitleChapterAndPlace) {
    // Taken before the command, so events from the start of playback cannot satisfy the waits
    // below.
    std::size_t from = g.seen.size();
    Command([&](IDvdCmd** cmd) { return g.dvd->PlayChapterInTitle(2, 2, 0, cmd); });
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_TITLE_CHANGE, 2, from));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_CHAPTER_START, 2, from));
    ASSERT_TRUE(g.WaitUntil([&] { return g.Location().TitleNum == 2; }));
    DVD_PLAYBACK_LOCATION2 l = g.Location();
    EXPECT_EQ(l.ChapterNum, 2u);
    // The bounds are loose because playback goes on between the command and the query, and because
    // the chapter start need not fall exactly on the second.
    EXPECT_GE(g.LocationSeconds(), 0.7);  // chapter 2 of title 2 starts near 1 s
    EXPECT_LT(g.LocationSeconds(), 3.0);

    // Moved forward again, so the chapter 3 event has to follow this second command.
    from = g.seen.size();
    Command([&](IDvdCmd** cmd) { return g.dvd->PlayNextChapter(0, cmd); });
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_CHAPTER_START, 3, from));
}

// The limits show how things are counted. Titles and chapters start at 1, so 0 and 3 are out of
// range on a volume with two titles. Streams start at 0, so with two audio streams 1 is the
// highest and 2 is refused.
TEST_F(DvdNavigation, CommandsOutOfRangeOrInTheWrongPlaceAreRefused) {
    struct Case {
        const char* what;
        // Held as a function so that the command is sent in the loop below, in table order, and
        // not while the table is being built.
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // A zero time is valid, which makes the last case the one accepted command. It stands at the
    // end because it moves playback, and the refusals before it rely on title 1 playing.
    DVD_HMSF_TIMECODE at{};
    const Case cases[] = {
        {"title 0", [&] { return g.dvd->PlayTitle(0, 0, nullptr); }, E_INVALIDARG},
        {"title 3", [&] { return g.dvd->PlayTitle(3, 0, nullptr); }, E_INVALIDARG},
        {"chapter 5 of 4", [&] { return g.dvd->PlayChapterInTitle(1, 5, 0, nullptr); }, E_INVALIDARG},
        {"no time", [&] { return g.dvd->PlayAtTimeInTitle(1, nullptr, 0, nullptr); }, E_POINTER},
        {"root menu missing", [&] { return g.dvd->ShowMenu(DVD_MENU_Root, 0, nullptr); }, VFW_E_DVD_MENU_DOES_NOT_EXIST},
        {"no buttons in a title", [&] { return g.dvd->ActivateButton(); }, VFW_E_DVD_NO_BUTTON},
        {"audio 2 of 2", [&] { return g.dvd->SelectAudioStream(2, 0, nullptr); }, E_INVALIDARG},
        {"sub-picture 1 of 1", [&] { return g.dvd->SelectSubpictureStream(1, 0, nullptr); }, E_INVALIDARG},
        {"at time", [&] { return g.dvd->PlayAtTime(&at, 0, nullptr) == S_OK ? S_OK : E_FAIL; }, S_OK},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(DvdNavigation, TitleMenuButtonsSelectAndActivateATitle) {
    std::size_t from = g.seen.size();
    // The three waits that follow share one starting index, so they prove that the events came
    // after this command but not in which order among themselves.
    Command([&](IDvdCmd** cmd) { return g.dvd->ShowMenu(DVD_MENU_Title, 0, cmd); });
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu, from));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_STILL_ON, 0, from));  // an endless still with buttons
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_BUTTON_CHANGE, 2, from));
    ULONG buttons = 0, button = 0;
    ASSERT_EQ(g.info->GetCurrentButton(&buttons, &button), S_OK);
    EXPECT_EQ(buttons, 2u);
    EXPECT_EQ(button, 1u);
    DVD_PLAYBACK_LOCATION2 location;
    // A menu has no title, chapter or time, so asking for the place there is an error and not an
    // empty answer.
    EXPECT_EQ(g.info->GetCurrentLocation(&location), VFW_E_DVD_INVALIDDOMAIN);

    // The selection moves from button 1 to button 2 at once; the query right after it needs no
    // wait.
    EXPECT_EQ(g.dvd->SelectRelativeButton(DVD_Relative_Right), S_OK);
    ASSERT_EQ(g.info->GetCurrentButton(&buttons, &button), S_OK);
    EXPECT_EQ(button, 2u);
    EXPECT_EQ(g.dvd->SelectButton(3), E_INVALIDARG);
    // Activating button 2 must end the still, leave the menu and start title 2, so the search
    // begins afresh here.
    from = g.seen.size();
    EXPECT_EQ(g.dvd->ActivateButton(), S_OK);
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_STILL_OFF, std::nullopt, from));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title, from));
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_TITLE_CHANGE, 2, from));
}

TEST_F(DvdNavigation, AudioAndSubpictureStreamsWithTheirLanguages) {
    // The 9 is no valid stream, so a call that succeeds without writing its result would fail the
    // check for stream 0.
    ULONG available = 0, current = 9;
    ASSERT_EQ(g.info->GetCurrentAudio(&available, &current), S_OK);
    EXPECT_EQ(available, 2u);
    EXPECT_EQ(current, 0u);
    LCID lcid = 0;
    ASSERT_EQ(g.info->GetAudioLanguage(0, &lcid), S_OK);
    // The two letters are packed into one 16-bit value, first letter high: 'e' is 0x65 and 'n' is
    // 0x6E, giving 0x656E.
    EXPECT_EQ(lcid, LcidFromDvdLanguage('e' << 8 | 'n'));
    // Without this, the comparison above would also hold if both sides came out as 0.
    EXPECT_NE(lcid, 0u);
    ASSERT_EQ(g.info->GetAudioLanguage(1, &lcid), S_OK);
    EXPECT_EQ(lcid, LcidFromDvdLanguage('d' << 8 | 'e'));
    ASSERT_EQ(g.info->GetSubpictureLanguage(0, &lcid), S_OK);
    EXPECT_EQ(lcid, LcidFromDvdLanguage('f' << 8 | 'r'));
    EXPECT_EQ(g.info->GetAudioLanguage(5, &lcid), E_INVALIDARG);

    std::size_t from = g.seen.size();
    // Command returns after the change has taken effect, so the query below may expect stream 1
    // straight away.
    Command([&](IDvdCmd** cmd) { return g.dvd->SelectAudioStream(1, 0, cmd); });
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_AUDIO_STREAM_CHANGE, 1, from));
    ASSERT_EQ(g.info->GetCurrentAudio(&available, &current), S_OK);
    EXPECT_EQ(current, 1u);

    BOOL disabled = FALSE;
    ASSERT_EQ(g.info->GetCurrentSubpicture(&available, &current, &disabled), S_OK);
    EXPECT_EQ(available, 1u);
    // Having a stream and showing it are separate: one sub-picture is available while the display
    // is off.
    EXPECT_TRUE(disabled);  // the volume does not turn sub-pictures on
    Command([&](IDvdCmd** cmd) { return g.dvd->SetSubpictureState(TRUE, 0, cmd); });
    ASSERT_EQ(g.info->GetCurrentSubpicture(&available, &current, &disabled), S_OK);
    EXPECT_FALSE(disabled);
}

TEST_F(DvdNavigation, TheEndOfTheLastTitleStopsPlaybackAndCompletesTheGraph) {
    std::size_t from = g.seen.size();
    // Starting at chapter 3 leaves just the tail of the last title to play before the end.
    Command([&](IDvdCmd** cmd) { return g.dvd->PlayChapterInTitle(2, 3, 0, cmd); });
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_PLAYBACK_STOPPED, std::nullopt, from));
    // Looked up without waiting, as the move to the stop domain has to be reported by the time
    // playback is said to have stopped.
    EXPECT_TRUE(g.Saw(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Stop, from));
    ASSERT_TRUE(g.WaitForEvent(EC_COMPLETE, std::nullopt, from));
    DVD_DOMAIN domain{};
    // The navigator still answers after the end, with the stop domain as its state.
    EXPECT_EQ(g.info->GetCurrentDomain(&domain), S_OK);
    EXPECT_EQ(domain, DVD_DOMAIN_Stop);
}

// The picture in the renderer's window: title 1 is red, title 2 blue, the menu green.
TEST_F(DvdNavigation, TheTitlesPictureReachesTheScreen) {
    ComPtr<IVideoWindow> window;
    ASSERT_EQ(g.builder->GetDvdInterface(IVideoWindow::iid, window.PutVoid()), S_OK);
    window->SetWindowPosition(40, 40, 352, 288);
    window->put_Visible(OATRUE);
    // Reads the window's place anew on each call. The point is half way across and a third of the
    // way down: at 40, 40 with 352 by 288 that is 216, 136.
    auto centre = [&] {
        LONG left = 0, top = 0, width = 0, height = 0;
        window->GetWindowPosition(&left, &top, &width, &height);
        return ScreenPixel(left + width / 2, top + height / 3);
    };
    // A COLORREF holds red in its lowest byte, then green, then blue. With the tolerance of 60,
    // pure red means red above 195 and the other two below 60, which leaves room for colour
    // conversion.
    auto near = [](COLORREF c, int r, int gr, int b) {
        return std::abs(int(c & 0xFF) - r) < 60 && std::abs(int(c >> 8 & 0xFF) - gr) < 60 &&
               std::abs(int(c >> 16 & 0xFF) - b) < 60;
    };
    EXPECT_TRUE(g.WaitUntil([&] { return near(centre(), 255, 0, 0); }, 10)) << std::hex << centre();
    // No command object is asked for here; the polling of the pixel does the waiting.
    ASSERT_EQ(g.dvd->PlayTitle(2, 0, nullptr), S_OK);
    EXPECT_TRUE(g.WaitUntil([&] { return near(centre(), 0, 0, 255); }, 10)) << std::hex << centre();
    ASSERT_EQ(g.dvd->ShowMenu(DVD_MENU_Title, 0, nullptr), S_OK);
    EXPECT_TRUE(g.WaitUntil([&] { return near(centre(), 0, 128, 0); }, 10)) << std::hex << centre();
}

}  // namespace
}  // namespace vantaro::test
