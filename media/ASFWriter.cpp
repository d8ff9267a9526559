/*
 * Lends a media file writer to a filter graph for the length of one build. The graph announces
 * each step through NotifyFilter: foAdding makes and configures a writer, GetFilter hands it over,
 * foRemoving stops and unplugs it, and foRemoved lets it go. FWriter is the state these steps
 * share: while it is set, interface queries and the error text come from it, and otherwise from
 * the component and FError.
 */
#include "ASFWriter.h"

#include "DirectShowError.h"
#include "FilterGraph.h"

#include "platform/com/Utf16.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/filters/writers/MediaFileWriter.h"

namespace vantaro {

TASFWriter::TASFWriter(TComponent* AOwner) : TComponent(AOwner) {}

TASFWriter::~TASFWriter() {
    // The graph's pointer to this component is not counted, so it has to be withdrawn before the
    // object goes.
    if (FFilterGraph) SetFilterGraph(nullptr);
}

void TASFWriter::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // A graph that is going away is only forgotten; SetFilterGraph(nullptr) would call back into
    // it.
    if (Operation == opRemove && FFilterGraph && AComponent == static_cast<TComponent*>(FFilterGraph))
        FFilterGraph = nullptr;
}

void TASFWriter::SetFileName(const std::string& Value) {
    // An empty name is accepted here and comes to light only at foAdding, which then leaves the
    // graph without a writer.
    if (!Value.empty() && !ProfileForFile(Value))
        throw EDirectShowException("Cannot write " + Value + ": the extension names no known file type (known: " +
                                       KnownExtensions() + ")",
                                   E_INVALIDARG);
    FFileName = Value;
}

void TASFWriter::SetFilterGraph(TFilterGraph* Value) {
    if (Value == FFilterGraph) return;
    if (FFilterGraph) {
        FFilterGraph->RemoveFilter(this);
        FFilterGraph->RemoveFreeNotification(this);
    }
    if (Value) {
        Value->InsertFilter(this);
        Value->FreeNotification(this);  // told when the graph goes, whoever owns it
    }
    FFilterGraph = Value;
}

std::string TASFWriter::ErrorText() const { return FWriter ? FWriter->ErrorText() : FError; }

WriterSettings TASFWriter::SettingsOf(TWriterProfile Value) {
    WriterSettings s;
    static constexpr int kHeights[] = {0, 360, 480, 720, 1080};
    // Also keeps a value outside the enum from indexing past kHeights; such a value gets the same
    // settings as wpSource.
    if (Value <= wpSource || Value > wp1080p) return s;
    s.height = kHeights[Value];
    // 16:9, rounded down to an even width: height 480 gives 853, then 852; 720 gives 1280 exactly.
    s.width = s.height * 16 / 9 / 2 * 2;
    s.frameRateNum = 30;
    return s;
}

HRESULT TASFWriter::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Answered before the writer is asked, so IUnknown is the component's own even while a writer
    // exists.
    if (riid == IUnknown::iid || riid == IFilter::iid) {
        *ppv = static_cast<IFilter*>(this);
        return S_OK;
    }
    if (FWriter) return FWriter->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

ComPtr<IBaseFilter> TASFWriter::GetFilter() { return FWriter ? ComPtr<IBaseFilter>(FWriter.Get()) : nullptr; }

void TASFWriter::NotifyFilter(TFilterOperation Operation, LONG /*Param*/) {
    switch (Operation) {
        case foAdding: {
            // Every graph gets a fresh writer; without a usable name the graph is handed none.
            FWriter = nullptr;
            FError.clear();
            if (FFileName.empty()) {
                FError = "No file name is set";
                break;
            }
            ComPtr<MediaFileWriter> writer = MakeFilter<MediaFileWriter>();
            // A name that does not convert reaches the writer as an empty one.
            std::u16string name = Utf8ToUtf16(FFileName).value_or(u"");
            if (FAILED(writer->SetFileName(name.c_str(), nullptr)) ||
                FAILED(writer->SetSettings(SettingsOf(FProfile)))) {
                // FWriter is still null here, so the text must be copied before the local writer
                // is released.
                FError = writer->ErrorText();
                break;
            }
            // Set only after both calls succeeded, so GetFilter does not hand out a
            // half-configured writer.
            FWriter = writer;
            break;
        }
        case foRemoving:
            if (FWriter) {
                // Stopped first, because DirectShow pins refuse to disconnect while their filter
                // is running. A pin that is not found is skipped.
                FWriter->Stop();
                for (const char16_t* pin : {u"Video", u"Audio"}) {
                    ComPtr<IPin> p;
                    if (SUCCEEDED(FWriter->FindPin(pin, p.Put()))) p->Disconnect();
                }
            }
            break;
        case foRemoved:
            // Keeps the writer's last words, so ErrorText still answers once the writer is gone.
            if (FWriter) FError = FWriter->ErrorText();
            FWriter = nullptr;
            break;
        case foAdded:
        case foRefresh:
            break;
    }
}

}  // namespace vantaro
