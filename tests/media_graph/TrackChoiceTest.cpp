// TFilterGraph's tracks: what the rendered file offers, the choices set before
// rendering applied to each file, choosing while playing, and the event that
// tells of each change.
#include "TestComponents.h"

#include "platform/com/Utf16.h"
#include "platform/vcl/Application.h"
#include "platform/win/loop/Gui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantaro::test {
namespace {

std::u16string Fixture(const char* name) {
    // value() throws if the path cannot be converted, so a bad fixture path stops the test instead
    // of rendering some other name.
    return Utf8ToUtf16(std::string(VANTARO_FIXTURE_DIR) + "/" + name).value();
}

// The names of the selected tracks of one kind, joined by '+'.
std::string Selected(const std::vector<TTrack>& tracks, TTrackKind kind) {
    // Stays empty when no track of the kind is selected. Two selected tracks would give
    // "English+French", so comparing with one name also proves that nothing else of that kind is
    // on.
    std::string out;
    for (const TTrack& t : tracks)
        if (t.Kind == kind && t.Selected) out += (out.empty() ? "" : "+") + Utf16ToUtf8(t.Name).value_or("?");
    return out;
}

class TrackChoice : public ::testing::Test {
protected:
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);
    int changes = 0;

    void SetUp() override {
        // Set before SetActive(true), so that changes counts from the start.
        graph->SetOnGraphTracksChanged([this](TObject* sender) {
            EXPECT_EQ(sender, graph.get());
            ++changes;
        });
        graph->SetActive(true);
    }
    void TearDown() override {
        graph->ClearGraph();
        graph->SetActive(false);
    }
    // Runs the message loop on the test's own thread for up to ten seconds. The last done()
    // decides, so a condition met by the final pump still counts.
    bool PumpUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(TrackChoice, ListsTheRenderedFilesTracksWithKindNameLanguageAndSelection) {
    EXPECT_TRUE(graph->Tracks().empty());
    ASSERT_EQ(graph->RenderFile(Fixture("tracks.mkv")), S_OK);
    // Only a lower bound: how many notifications one rendering sends is left open.
    EXPECT_GE(changes, 1);
    auto tracks = graph->Tracks();
    // Must be an ASSERT, since the loop below reads tracks[0] to tracks[3].
    ASSERT_EQ(tracks.size(), 4u);
    struct Expected {
        TTrackKind kind;
        const char16_t* name;
        const char* language;
        bool selected;
    };
    const Expected table[] = {
        {tkVideo, u"Video", "", true},
        {tkAudio, u"English", "English", false},
        {tkAudio, u"French", "French", true},  // the file's default
        {tkSubtitle, u"German", "German", false},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tracks[i].Index, static_cast<int>(i));
        EXPECT_EQ(tracks[i].Kind, table[i].kind) << i;
        EXPECT_EQ(tracks[i].Name, table[i].name) << i;
        EXPECT_EQ(tracks[i].Language, table[i].language) << i;
        EXPECT_EQ(tracks[i].Selected, table[i].selected) << i;
    }
    EXPECT_FALSE(graph->SubtitlesVisible());
}

TEST_F(TrackChoice, ChoicesMadeBeforeRenderingApplyToEachFile) {
    struct Case {
        std::vector<std::string> languages;
        std::optional<bool> subtitles;
        const char* audio;
        const char* subtitle;
    };
    // All cases share one graph, so their order matters: the nullopt row leaves the subtitle
    // setting alone and has to run before a row that sets it.
    const Case cases[] = {
        {{}, std::nullopt, "French", ""},               // as the file marks
        {{"en"}, true, "English", "German"},
        {{"ger", "fre"}, false, "French", ""},          // no German sound: the next language
        {{"xx", "deu"}, true, "French", "German"},      // an unknown code is passed over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio + std::string("/") + c.subtitle);
        graph->ClearGraph();
        graph->SetPreferredLanguages(c.languages);
        if (c.subtitles) graph->SetSubtitlesVisible(*c.subtitles);
        ASSERT_EQ(graph->RenderFile(Fixture("tracks.mkv")), S_OK);
        auto tracks = graph->Tracks();
        EXPECT_EQ(Selected(tracks, tkAudio), c.audio);
        EXPECT_EQ(Selected(tracks, tkSubtitle), c.subtitle);
    }
}

TEST_F(TrackChoice, ChoosingWhilePlayingChangesTheTrackAndTellsTheListeners) {
    // Starts on French, so that picking track 1, which is English in this file, is a real change.
    graph->SetPreferredLanguages({"fr"});
    ASSERT_EQ(graph->RenderFile(Fixture("tracks.mkv")), S_OK);
    ASSERT_TRUE(graph->Play());
    // Read after rendering and Play, so that the notifications they have already sent do not
    // satisfy the wait below.
    const int before = changes;
    EXPECT_TRUE(graph->SelectTrack(1));
    EXPECT_EQ(Selected(graph->Tracks(), tkAudio), "English");
    EXPECT_TRUE(PumpUntil([&] { return changes > before; }));

    // Subtitles are turned on and off after the manual choice to show that this leaves the sound
    // track as it was, although the preferred language is still French.
    graph->SetSubtitlesVisible(true);
    EXPECT_EQ(Selected(graph->Tracks(), tkSubtitle), "German");
    graph->SetSubtitlesVisible(false);
    EXPECT_EQ(Selected(graph->Tracks(), tkSubtitle), "");
    EXPECT_EQ(Selected(graph->Tracks(), tkAudio), "English") << "showing subtitles took back the audio chosen by hand";

    // Out of range: refused, the choice stands and the film plays on.
    EXPECT_FALSE(graph->SelectTrack(7));
    // The file has tracks 0 to 3, so 7 tests above the range and -1 below it.
    EXPECT_FALSE(graph->SelectTrack(-1));
    EXPECT_EQ(Selected(graph->Tracks(), tkAudio), "English");
    EXPECT_EQ(graph->GetState(), gsPlaying);
}

}  // namespace
}  // namespace vantaro::test
