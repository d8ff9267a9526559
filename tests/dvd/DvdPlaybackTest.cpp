// A DVD volume rendered by the DVD graph builder and played: the graph it
// builds, what it refuses, and the events and place a real playback reports.
#include "DvdTestSupport.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/interfaces/VideoInterfaces.h"

#include <gtest/gtest.h>

namespace vantaro::test {
namespace {

// Finds out by creating an object, which is released again on return. A class that is registered
// but cannot be created therefore counts as absent.
bool Registered(const CLSID& clsid) {
    ComPtr<IUnknown> object;
    return SUCCEEDED(ClassRegistry::Instance().Create(clsid, IUnknown::iid, object.PutVoid()));
}

// The same volume is named in three ways, and each has to give the same streams, titles and
// chapters.
TEST(DvdRender, FolderVideoTsFolderAndImageRenderIntoAGraph) {
    for (const char* volume : {"dvd", "dvd/VIDEO_TS", "dvd.iso"}) {
        SCOPED_TRACE(volume);
        DvdGraph g(volume);
        // The sub-picture needs both its decoder and the mixing renderer. If either is absent, the
        // render is still a success but S_FALSE, with one of the three streams marked as failed.
        const bool subpictures = Registered(CLSID_DvdSubpictureDecoder) && Registered(CLSID_VideoMixingRenderer);
        EXPECT_EQ(g.hr, subpictures ? S_OK : S_FALSE);
        EXPECT_EQ(g.status.iNumStreams, 3);
        EXPECT_EQ(g.status.dwFailedStreamsFlag, subpictures ? 0u : AM_DVD_STREAM_SUBPIC);
        EXPECT_EQ(g.status.iNumStreamsFailed, subpictures ? 0 : 1);
        EXPECT_FALSE(g.status.bDvdVolInvalid);
        EXPECT_FALSE(g.status.bDvdVolUnknown);
        ASSERT_TRUE(g.dvd);
        ASSERT_TRUE(g.info);
        ComPtr<IVideoWindow> window;
        EXPECT_EQ(g.builder->GetDvdInterface(IVideoWindow::iid, window.PutVoid()), S_OK);
        ComPtr<IBasicAudio> audio;
        EXPECT_EQ(g.builder->GetDvdInterface(IBasicAudio::iid, audio.PutVoid()), S_OK);
        ULONG titles = 0, chapters = 0;
        EXPECT_EQ(g.info->GetNumberOfTitles(&titles), S_OK);
        EXPECT_EQ(titles, 2u);
        EXPECT_EQ(g.info->GetNumberOfChapters(1, &chapters), S_OK);
        EXPECT_EQ(chapters, 4u);
    }
}

// A path that holds no volume has to fail as a whole: the status says invalid, and the builder
// then refuses its DVD interfaces as not ready.
TEST(DvdRender, WhatIsNoDvdVolumeIsRefusedAndLeavesNoNavigator) {
    for (const char* volume : {"av.mp4", "no such folder", "a_directory.mp4", "random.mp4"}) {
        SCOPED_TRACE(volume);
        DvdGraph g(volume);
        EXPECT_EQ(g.hr, VFW_E_DVD_RENDERFAIL);
        EXPECT_TRUE(g.status.bDvdVolInvalid);
        EXPECT_FALSE(g.dvd);
        ComPtr<IDvdInfo2> info;
        EXPECT_EQ(g.builder->GetDvdInterface(IDvdInfo2::iid, info.PutVoid()), VFW_E_DVD_GRAPHNOTREADY);
    }
}

TEST(DvdRender, OnlyHardwareDecodersIsRefused) {
    // Created directly, since this test needs to pass its own render flags.
    ComPtr<IDvdGraphBuilder> builder;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_DvdGraphBuilder, builder.Put()), S_OK);
    AM_DVD_RENDERSTATUS status;
    // The string is kept in a variable so that the pointer passed to the builder stays valid
    // during the call.
    std::u16string path = Utf16(FixturePath("dvd"));
    EXPECT_EQ(builder->RenderDvdVideoVolume(reinterpret_cast<LPCWSTR>(path.c_str()), AM_DVD_HWDEC_ONLY, &status),
              VFW_E_DVD_DECNOTENOUGH);
    // With decoding in hardware demanded, all three streams count as failed, unlike the partial
    // success of a missing sub-picture.
    EXPECT_EQ(status.iNumStreamsFailed, 3);
}

TEST(DvdPlay, FirstPlayRunsIntoTitleOneWithItsChaptersAndTime) {
    DvdGraph g("dvd");
    ASSERT_TRUE(g.dvd);
    ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    // Chapter 2 comes after the title and its first chapter, so once it is seen the earlier events
    // can be looked up without waiting.
    ASSERT_TRUE(g.WaitForEvent(EC_DVD_CHAPTER_START, 2)) << g.seen.size() << " events";
    EXPECT_TRUE(g.Saw(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title));
    EXPECT_TRUE(g.Saw(EC_DVD_TITLE_CHANGE, 1));
    EXPECT_TRUE(g.Saw(EC_DVD_CHAPTER_START, 1));
    ASSERT_TRUE(g.WaitUntil([&] {
        for (auto& e : g.seen)
            if (e.code == EC_DVD_CURRENT_HMSF_TIME && ((e.p1 >> 16) & 0xFF) >= 1) return true;
        return false;
    }));
    EXPECT_TRUE(g.Saw(EC_DVD_CURRENT_TIME));
    // Events in the order playback reaches them.
    std::vector<LONG> order;
    for (auto& e : g.seen)
        if (e.code == EC_DVD_DOMAIN_CHANGE || e.code == EC_DVD_TITLE_CHANGE || e.code == EC_DVD_CHAPTER_START)
            order.push_back(e.code);
    // Stepping back three from the end needs at least that many entries; the fourth stands for
    // what comes before the title change.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<LONG>(order.end() - 3, order.end()),
              (std::vector<LONG>{EC_DVD_TITLE_CHANGE, EC_DVD_CHAPTER_START, EC_DVD_CHAPTER_START}));
    DVD_PLAYBACK_LOCATION2 l = g.Location();
    EXPECT_EQ(l.TitleNum, 1u);
    // Playback has gone on since the event, so a later chapter is accepted too.
    EXPECT_GE(l.ChapterNum, 2u);
    EXPECT_EQ(l.TimeCodeFlags, DVD_TC_FLAG_25fps);
    DVD_DOMAIN domain{};
    EXPECT_EQ(g.info->GetCurrentDomain(&domain), S_OK);
    EXPECT_EQ(domain, DVD_DOMAIN_Title);
    DVD_HMSF_TIMECODE total;
    EXPECT_EQ(g.info->GetTotalTitleTime(&total, nullptr), S_OK);
    // Just the seconds of title 1's length are compared, and the null argument leaves out the time
    // code flags.
    EXPECT_EQ(total.bSeconds, 4);
}

}  // namespace
}  // namespace vantaro::test
