// TASFWriter: a component that writes what a TFilterGraph renders into a media
// file. It attaches to the graph as a filter component (ComponentProtocol.h):
// whenever the graph is built it contributes a fresh file writer, named after the
// component, and since the graph connects streams to the filters already in it
// first, RenderFile then sends the file's video and sound into the writer
// instead of onto the screen and the speakers. Played, the file is converted as
// fast as it can be read; the written file is complete, under its name, when the
// graph's OnGraphComplete comes or the graph stops.
//
// FileName's extension picks the container and encoders (.asf/.wmv Windows Media,
// .mkv Matroska VP8/Opus, .webm VP9/Opus, .mp4 H.264/AAC); Profile the picture
// size and rate. Both are read when the graph adds the writer (SetActive(true)).
#pragma once

#include "ComponentProtocol.h"

#include "platform/dshow/filters/writers/WriterProfile.h"
#include "platform/vcl/Component.h"

#include <string>

namespace vantaro {

class MediaFileWriter;
class TFilterGraph;

// The picture a TASFWriter writes: the source's size and rate, or a size at 30
// pictures per second (the bit rate suits the size).
enum TWriterProfile : int { wpSource = 0, wp360p = 1, wp480p = 2, wp720p = 3, wp1080p = 4 };

class TASFWriter : public TComponent, public IFilter {
public:
    explicit TASFWriter(TComponent* AOwner);
    ~TASFWriter() override;

    // ---- published properties ------------------------------------------------
    const std::string& FileName() const { return FFileName; }
    // UTF-8. Raises EDirectShowException (E_INVALIDARG) for an extension the
    // writer does not know, and then keeps the name it had.
    void SetFileName(const std::string& Value);
    TWriterProfile Profile() const { return FProfile; }
    void SetProfile(TWriterProfile Value) { FProfile = Value; }
    TFilterGraph* FilterGraph() const { return FFilterGraph; }
    // Detaches from the current graph and attaches to Value.
    void SetFilterGraph(TFilterGraph* Value);

    // What went wrong last, naming the file ("" when nothing did).
    std::string ErrorText() const;
    // The settings Profile stands for.
    static WriterSettings SettingsOf(TWriterProfile Value);

    // IUnknown: IFilter, then the writer's interfaces. AddRef/Release do not count.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return static_cast<ULONG>(-1); }
    ULONG Release() override { return static_cast<ULONG>(-1); }
    // IFilter
    ComPtr<IBaseFilter> GetFilter() override;
    std::string GetName() override { return Name(); }
    void NotifyFilter(TFilterOperation Operation, LONG Param) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::string FFileName;
    TWriterProfile FProfile = wpSource;
    TFilterGraph* FFilterGraph = nullptr;
    ComPtr<MediaFileWriter> FWriter;
    std::string FError;
};

}  // namespace vantaro
