// The filters that make layers: the DVD sub-picture decoder (palette colours where
// the unit has pixels, the highlight inside the button area, forced units shown
// when sub-pictures are hidden, the end of display as the stop time) and the line-21
// decoder (caption text drawn low in the picture, gone after an erase); the subtitle
// decoder (overlapping lines, what it cannot decode skipped).
#include "LayerTestFilters.h"
#include "VideoTestSupport.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/filters/picture/PictureLayers.h"
#include "platform/dshow/filters/subtitles/SubtitleFile.h"

#include <gtest/gtest.h>

#include <set>

namespace vantaro::test {
namespace {

// source -> filter of `clsid` -> layer sink, in a graph of their own.
struct LayerChain {
    // Members are built in the order they are declared, the graph first, and the filters join it
    // before any pins are connected. A refused connection throws nothing and only leaves connected
    // false, which the last test relies on.
    LayerChain(const CLSID& clsid, const AM_MEDIA_TYPE& type, std::vector<Packet> packets)
        : graph(MakeCom<EventSink>()), source(MakeFilter<PacketSource>(type, std::move(packets))),
          filter(Create(clsid)), sink(MakeFilter<LayerSink>()) {
        // The casts give the list one element type; the pointers from source and sink have types
        // of their own.
        for (IBaseFilter* f : {static_cast<IBaseFilter*>(source.Get()), filter.Get(), static_cast<IBaseFilter*>(sink.Get())})
            f->JoinFilterGraph(graph.Get(), u"filter");
        // The second connection is tried only if the first succeeded, since the filter's output
        // depends on its input type.
        connected = PinNamed(source.Get(), u"Output")->Connect(PinNamed(filter.Get(), u"Input").Get(), nullptr) == S_OK &&
                    PinNamed(filter.Get(), u"Output")->Connect(PinNamed(sink.Get(), u"Input").Get(), nullptr) == S_OK;
    }
    ~LayerChain() {
        // Stopped from the sink upwards, so that a source still delivering is let go by the
        // filters below it before it has to stop itself.
        for (IBaseFilter* f : {static_cast<IBaseFilter*>(sink.Get()), filter.Get(), static_cast<IBaseFilter*>(source.Get())})
            f->Stop();
        // A second pass, because DirectShow pins can be disconnected only once their filters are
        // stopped. Disconnecting both ends also drops the references that connected pins hold on
        // each other.
        for (IBaseFilter* f : {static_cast<IBaseFilter*>(source.Get()), filter.Get(), static_cast<IBaseFilter*>(sink.Get())}) {
            ComPtr<IEnumPins> pins;
            f->EnumPins(pins.Put());
            ComPtr<IPin> pin;
            while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
            f->JoinFilterGraph(nullptr, nullptr);
        }
    }
    void Start() {
        // The sink is paused first, so each filter is ready before the one above it sends
        // anything. Pausing is enough to make the source deliver; these tests never call Run on a
        // chain.
        for (IBaseFilter* f : {static_cast<IBaseFilter*>(sink.Get()), filter.Get(), static_cast<IBaseFilter*>(source.Get())})
            f->Pause();
    }
    ComPtr<EventSink> graph;
    ComPtr<PacketSource> source;
    ComPtr<IBaseFilter> filter;
    ComPtr<LayerSink> sink;
    bool connected = false;
};

// Compares red, green and blue and ignores alpha. The tolerance takes up the rounding of colours
// that go through YCrCb and back.
bool Near(std::uint32_t argb, int r, int g, int b, int tolerance = 4) {
    return std::abs(static_cast<int>((argb >> 16) & 0xFF) - r) <= tolerance &&
           std::abs(static_cast<int>((argb >> 8) & 0xFF) - g) <= tolerance &&
           std::abs(static_cast<int>(argb & 0xFF) - b) <= tolerance;
}

// Sixteen clearly different colours.
constexpr int kPalette[16][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 200, 0},  {0, 0, 255},  {255, 255, 0},
                                 {0, 255, 255}, {255, 0, 255},   {128, 64, 0},  {64, 128, 255}, {200, 100, 50}, {50, 100, 200},
                                 {100, 200, 50}, {160, 160, 160}, {40, 40, 40}, {250, 128, 10}};

// The first match wins, which is unambiguous because the palette entries lie much further apart
// than the tolerance. A fully transparent zero pixel would match entry 0, so alpha has to be
// checked separately.
int PaletteIndexOf(std::uint32_t argb) {
    for (int i = 0; i < 16; ++i)
        if (Near(argb, kPalette[i][0], kPalette[i][1], kPalette[i][2])) return i;
    return -1;
}

TEST(SubpictureDecoder, DrawsPaletteColoursAndTheHighlightInsideTheButton) {
    std::vector<Packet> units = FixtureSubpictures();
    ASSERT_EQ(units.size(), 1u) << "the fixture's sub-picture";
    AM_MEDIA_TYPE type = SubpictureType(720, 480);
    LayerChain chain(CLSID_DvdSubpictureDecoder, type, units);
    FreeMediaType(type);
    ASSERT_TRUE(chain.connected);
    ComPtr<IDvdSubpictureControl> control;
    // The control interface is asked of the input pin, not of the filter.
    ASSERT_EQ(PinNamed(chain.filter.Get(), u"Input")->QueryInterface(IDvdSubpictureControl::iid, control.PutVoid()),
              S_OK);
    DWORD palette[16];
    // The decoder takes its palette as YCrCb, while kPalette and the pixels it draws are RGB. It
    // is set before Start so that the first picture already has these colours.
    for (int i = 0; i < 16; ++i) palette[i] = YCrCbOf(kPalette[i][0], kPalette[i][1], kPalette[i][2]);
    ASSERT_EQ(control->SetPalette(palette), S_OK);

    chain.Start();
    ASSERT_TRUE(chain.sink->WaitForSamples(1));
    const int w = chain.sink->Width();
    EXPECT_EQ(w, 720);
    EXPECT_EQ(chain.sink->Height(), 480);
    SamplePtr plain = chain.sink->Samples()[0];
    REFERENCE_TIME start = 0, stop = 0;
    ASSERT_TRUE(plain->GetTime(&start, &stop));
    // Times are in 100 ns units: 5e6 is 0.5 s, 2e7 is 2 s, and the tolerance of 2e5 is 20 ms.
    EXPECT_NEAR(static_cast<double>(start), 5e6, 2e5) << "shown from 0.5 s";
    EXPECT_NEAR(static_cast<double>(stop), 2e7, 2e5) << "its end of display is the stop time";

    // The box and the square are opaque palette colours, different from each other;
    // around them nothing is drawn.
    const std::uint32_t box = PixelAt(*plain, w, 250, 330);
    const std::uint32_t square = PixelAt(*plain, w, 140, 330);
    EXPECT_EQ(box >> 24, 255u);
    EXPECT_EQ(square >> 24, 255u);
    EXPECT_GE(PaletteIndexOf(box), 0);
    EXPECT_GE(PaletteIndexOf(square), 0);
    // Different indexes show that the two shapes come from different pixel values of the unit and
    // not from one fill colour.
    EXPECT_NE(PaletteIndexOf(box), PaletteIndexOf(square));
    EXPECT_EQ(PixelAt(*plain, w, 50, 50) >> 24, 0u);
    EXPECT_EQ(PixelAt(*plain, w, 350, 330) >> 24, 0u);

    // A button over the left part: its visible pixels take palette entry 15.
    DVD_SUBPICTURE_HIGHLIGHT highlight;
    highlight.Active = TRUE;
    // The area covers x 100 to 200 and y 300 to 360: the square at (140, 330) is inside, the box
    // at (250, 330) is outside.
    highlight.Area = RECT{100, 300, 200, 360};
    for (int k = 0; k < 4; ++k) highlight.Color[k] = 15;
    // Zero contrast leaves pixel value 0, the background, transparent; the other three values
    // become fully opaque.
    highlight.Contrast[0] = 0;
    highlight.Contrast[1] = highlight.Contrast[2] = highlight.Contrast[3] = 15;
    ASSERT_EQ(control->SetHighlight(&highlight), S_OK);
    // The source had only one unit to send, so a second sample can only be a redraw caused by the
    // highlight.
    ASSERT_TRUE(chain.sink->WaitForSamples(2));
    SamplePtr lit = chain.sink->Samples()[1];
    ASSERT_TRUE(lit->GetTime(&start, &stop));
    EXPECT_NEAR(static_cast<double>(start), 5e6, 2e5) << "the redraw keeps the unit's time";
    EXPECT_EQ(PaletteIndexOf(PixelAt(*lit, w, 140, 330)), 15);
    EXPECT_EQ(PaletteIndexOf(PixelAt(*lit, w, 110, 305)), 15);
    EXPECT_EQ(PixelAt(*lit, w, 250, 330), box) << "outside the button nothing changes";

    // The fixture's unit is forced: hiding sub-pictures keeps it.
    ASSERT_EQ(control->ShowSubpictures(FALSE), S_OK);
    // Hiding causes a redraw as well. The third picture must still show the box in its old colour
    // and opacity.
    ASSERT_TRUE(chain.sink->WaitForSamples(3));
    EXPECT_EQ(PixelAt(*chain.sink->Samples()[2], w, 250, 330), box);
}

TEST(Line21Decoder, DrawsACaptionLowInThePictureAndClearsItOnErase) {
    // Both class ids must pass the same test.
    for (const CLSID& clsid : {CLSID_Line21Decoder, CLSID_Line21Decoder2}) {
        SCOPED_TRACE(GuidToString(clsid));
        std::vector<Packet> packets;
        REFERENCE_TIME t = 0;
        // One byte pair to a packet, 333667 units apart, which is one frame at 29.97 frames a
        // second.
        for (const auto& pair : PopOnCaption("HELLO")) {
            packets.push_back(Packet{CaptionPairs({pair}), t});
            t += 333667;
        }
        // t has already moved on to the next packet, so one step back gives the time of the last
        // caption pair.
        const REFERENCE_TIME shown = t - 333667;  // the flip
        // One more pair follows the flip, so a caption stamped with the time of the following
        // packet would start 333667 units late and fail the check.
        packets.push_back(Packet{CaptionPairs({{0x80, 0x80}}), t});
        // The erase comes at 2 s, well after the caption, so the two pictures cannot be confused
        // by their times.
        packets.push_back(Packet{CaptionPairs({kEraseDisplayed}), 20000000});
        AM_MEDIA_TYPE type = CaptionType();
        LayerChain chain(clsid, type, packets);
        ASSERT_TRUE(chain.connected);

        chain.Start();
        // Two pictures are expected: the caption, then the empty one that replaces it.
        ASSERT_TRUE(chain.sink->WaitForSamples(2));
        const auto samples = chain.sink->Samples();
        const int w = chain.sink->Width();
        const int h = chain.sink->Height();
        REFERENCE_TIME start = 0, stop = 0;
        ASSERT_TRUE(samples[0]->GetTime(&start, &stop));
        EXPECT_EQ(start, shown) << "the caption shows when the memories flip";
        int upper = 0, lower = 0, white = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = PixelAt(*samples[0], w, x, y);
                // Pixels with zero alpha do not show and are not counted; any other pixel counts
                // towards its half of the picture.
                if (!(p >> 24)) continue;
                (y < h / 2 ? upper : lower)++;
                // Only pure, fully opaque white counts, so softened letter edges and the box are
                // left out.
                if ((p >> 24) == 255 && (p & 0xFFFFFF) == 0xFFFFFF) ++white;
            }
        EXPECT_EQ(upper, 0);
        EXPECT_GT(lower, 500) << "a box with the text in the lower half";
        EXPECT_GT(white, 50) << "white letters";

        ASSERT_TRUE(samples[1]->GetTime(&start, &stop));
        EXPECT_EQ(start, 20000000) << "the erase clears at its time";
        bool clear = true;
        // Every byte must be zero, alpha included; a transparent picture with colour left in it
        // would fail. The loop ends at the first byte that is not.
        for (std::size_t i = 0; i < samples[1]->GetSize() && clear; ++i) clear = samples[1]->GetPointer()[i] == 0;
        EXPECT_TRUE(clear);
    }
}

// Captions in a clip's picture user data: the video decoder hands them on from its
// "~Line21" output, and the caption shows and goes at the pictures' times.
TEST(Line21Decoder, CaptionsOfTheVideoReachItFromTheDecoder) {
    auto graph = MakeCom<EventSink>();
    auto source = Create(CLSID_FFmpegSource);
    auto decoder = Create(CLSID_FFmpegVideoDecoder);
    auto renderer = Create(CLSID_VideoRenderer);
    auto captions = Create(CLSID_Line21Decoder2);
    auto sink = MakeFilter<LayerSink>();
    // Listed from the source down. Run goes through the list backwards, so the sinks are ready
    // before the source sends.
    std::vector<IBaseFilter*> filters{source.Get(), decoder.Get(), renderer.Get(), captions.Get(), sink.Get()};
    for (IBaseFilter* f : filters) {
        f->JoinFilterGraph(graph.Get(), u"filter");
        // With no clock the renderer does not hold pictures back until they are due, so the test
        // does not run at film speed.
        f->SetSyncSource(nullptr);
    }
    ComPtr<IFileSourceFilter> load;
    source->QueryInterface(IFileSourceFilter::iid, load.PutVoid());
    // The file is loaded before the source's Video pin is looked up, because the pins of a file
    // source follow from its streams.
    ASSERT_EQ(load->Load(Utf8ToUtf16(FixturePath("captions/hello.m2v")).value().c_str(), nullptr), S_OK);
    ASSERT_EQ(PinNamed(source.Get(), u"Video")->Connect(PinNamed(decoder.Get(), u"Input").Get(), nullptr), S_OK);
    ASSERT_EQ(PinNamed(decoder.Get(), u"Output")->Connect(PinNamed(renderer.Get(), u"Input").Get(), nullptr), S_OK);
    ASSERT_EQ(PinNamed(decoder.Get(), u"~Line21")->Connect(PinNamed(captions.Get(), u"Input").Get(), nullptr), S_OK);
    ASSERT_EQ(PinNamed(captions.Get(), u"Output")->Connect(PinNamed(sink.Get(), u"Input").Get(), nullptr), S_OK);
    // Checked before anything runs: the size has to come from the connection, not from the first
    // caption.
    EXPECT_EQ(sink->Width(), 720) << "the caption picture takes the video's size";

    for (auto it = filters.rbegin(); it != filters.rend(); ++it) (*it)->Run(0);
    ASSERT_TRUE(sink->WaitForSamples(2));
    const auto samples = sink->Samples();
    REFERENCE_TIME start = 0, stop = 0;
    ASSERT_TRUE(samples[0]->GetTime(&start, &stop));
    // 400000 units are 40 ms, a little more than one picture's 33 ms.
    EXPECT_LT(start, 400000) << "shown with the first picture";
    int visible = 0;
    // Pixels are 4 bytes with alpha last in memory, so starting at 3 and stepping by 4 visits the
    // alpha bytes only.
    for (std::size_t i = 3; i < samples[0]->GetSize(); i += 4) visible += samples[0]->GetPointer()[i] != 0;
    EXPECT_GT(visible, 500);
    ASSERT_TRUE(samples[1]->GetTime(&start, &stop));
    // 30 pictures of 333667 units make 10010010, about 1.001e7. The tolerance of 4e5 is a little
    // over one picture.
    EXPECT_NEAR(static_cast<double>(start), 1.001e7, 4e5) << "erased on picture 30";

    // All filters stop before any pin is disconnected, as in LayerChain's destructor.
    for (IBaseFilter* f : filters) f->Stop();
    for (IBaseFilter* f : filters) {
        ComPtr<IEnumPins> pins;
        f->EnumPins(pins.Put());
        ComPtr<IPin> pin;
        while (pins->Next(1, pin.Put(), nullptr) == S_OK) pin->Disconnect();
        f->JoinFilterGraph(nullptr, nullptr);
    }
}

// One second in the 100 ns units of REFERENCE_TIME.
constexpr REFERENCE_TIME kSecond = 10000000;

// A subtitle stream's type for codec `codecId` with a canvas of width × height.
AM_MEDIA_TYPE SubtitleType(int codecId, int width = 0, int height = 0) {
    AM_MEDIA_TYPE mt{};
    mt.majortype = MEDIATYPE_Subtitle;
    mt.subtype = MEDIASUBTYPE_CodecPacket;
    mt.formattype = FORMAT_CodecParameters;
    // The format block is allocated inside mt and passes to the caller with it, who has to call
    // FreeMediaType.
    auto* f = reinterpret_cast<CODEC_FORMAT*>(AllocFormatBuffer(mt, sizeof(CODEC_FORMAT)));
    *f = CODEC_FORMAT{};
    f->codecId = codecId;
    f->mediaKind = 3;
    // Left at 0 by 0 for text, which carries no canvas of its own; the overlap test then gets
    // pictures of 1920 by 1080.
    f->width = width;
    f->height = height;
    return mt;
}

// Takes the codec number from a real .srt file instead of writing it down here. If the file cannot
// be read the result is 0, which the decoder's input refuses, so the caller's check of connected
// fails.
int SubRipCodec() {
    SubtitleFile file;
    return SUCCEEDED(ReadSubtitleFile(FixturePath("subtitles/film.srt"), &file)) ? file.codecId : 0;
}

// The bytes go in without a terminating zero, and seconds become 100 ns units: 1.0 gives 10000000.
Packet TextPacket(const std::string& text, double start, double stop) {
    return Packet{std::vector<BYTE>(text.begin(), text.end()), static_cast<REFERENCE_TIME>(start * kSecond),
                  static_cast<REFERENCE_TIME>(stop * kSecond)};
}

// Rows of a layer picture with any pixel that shows.
int RowsShown(const MediaSample& sample, int width, int height) {
    int rows = 0;
    for (int y = 0; y < height; ++y) {
        bool any = false;
        // One visible pixel is enough for a row, so the scan of that row stops there.
        for (int x = 0; x < width && !any; ++x) any = (PixelAt(sample, width, x, y) >> 24) != 0;
        rows += any ? 1 : 0;
    }
    return rows;
}

TEST(SubtitleDecoder, OverlappingLinesMakeOnePictureAStretch) {
    AM_MEDIA_TYPE type = SubtitleType(SubRipCodec());
    // The lines overlap from 2 s to 3 s, so what is on screen changes at 1, 2 and 3 s, and each
    // change makes a picture.
    LayerChain chain(CLSID_SubtitleDecoder, type, {TextPacket("First", 1, 3), TextPacket("Second", 2, 4)});
    FreeMediaType(type);
    ASSERT_TRUE(chain.connected);
    EXPECT_EQ(chain.sink->Width(), 1920);
    EXPECT_EQ(chain.sink->Height(), 1080);
    chain.Start();
    ASSERT_TRUE(chain.sink->WaitForSamples(3));
    auto samples = chain.sink->Samples();
    ASSERT_EQ(samples.size(), 3u);
    // The first picture is stamped up to 3 s, the end of its own line, although the second picture
    // takes its place at 2 s.
    const REFERENCE_TIME expected[3][2] = {{1 * kSecond, 3 * kSecond}, {2 * kSecond, 3 * kSecond}, {3 * kSecond, 4 * kSecond}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(samples[i]->Start(), expected[i][0]) << i;
        EXPECT_EQ(samples[i]->Stop(), expected[i][1]) << i;
    }
    const int one = RowsShown(*samples[0], 1920, 1080);
    EXPECT_GT(one, 10);
    // If one line fills 40 rows, both must fill more than 60. The factor stays below 2 because the
    // letters of the two lines need not be equally tall.
    EXPECT_GT(RowsShown(*samples[1], 1920, 1080), one * 3 / 2) << "both lines up from 2 s to 3 s";
    EXPECT_GT(RowsShown(*samples[2], 1920, 1080), 10);
}

TEST(SubtitleDecoder, SkipsWhatItCannotDecodeAndRefusesWhatIsNoSubtitle) {
    // Each stream ends with a good packet at 1 s: the only picture that comes out.
    const std::vector<BYTE> huge(5u << 20, 'a');
    std::vector<Packet> units = FixtureSubpictures();
    ASSERT_FALSE(units.empty());
    units.resize(1);
    // Moved to 1 s, behind the damaged packet, so both streams can be checked against the same
    // start time.
    units[0].time = kSecond;
    struct Case {
        const char* what;
        AM_MEDIA_TYPE type;
        std::vector<Packet> packets;
    };
    // The bad packets come first: bytes that are not valid UTF-8, a text of 5 MiB and an empty
    // packet in one stream, a damaged unit in the other. A decoder that gave up on any of them
    // would never reach the good packet.
    Case cases[] = {
        {"text", SubtitleType(SubRipCodec()),
         {Packet{{0xC3, 0x28, 0xFF}, kSecond / 5}, Packet{huge, kSecond / 4}, Packet{{}, kSecond / 3},
          TextPacket("Good", 1, 2)}},
        {"bitmap", SubtitleType(94208 /* DVD sub-pictures */, 720, 480),
         {Packet{{0x00, 0x08, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78}, kSecond / 5}, units[0]}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerChain chain(CLSID_SubtitleDecoder, c.type, c.packets);
        FreeMediaType(c.type);
        ASSERT_TRUE(chain.connected);
        chain.Start();
        ASSERT_TRUE(chain.sink->WaitForSamples(1));
        // WaitForSamples returns once the first picture is there; the pause gives a wrong extra
        // one time to arrive before the exact count.
        Settle(100);
        auto samples = chain.sink->Samples();
        ASSERT_EQ(samples.size(), 1u);
        // The start at 1 s shows that the picture comes from the good packet and not from one of
        // those before it.
        EXPECT_EQ(samples[0]->Start(), kSecond);
        EXPECT_GT(RowsShown(*samples[0], chain.sink->Width(), chain.sink->Height()), 10);
    }
    // No subtitle codec, or none at all: the input refuses it.
    for (int codec : {0, 27 /* a video codec */}) {
        // No packets are needed, as the refusal has to come while connecting, from the type alone.
        AM_MEDIA_TYPE type = SubtitleType(codec);
        LayerChain chain(CLSID_SubtitleDecoder, type, {});
        FreeMediaType(type);
        EXPECT_FALSE(chain.connected) << codec;
    }
}

}  // namespace
}  // namespace vantaro::test
