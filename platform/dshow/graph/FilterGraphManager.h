// The filter graph manager (CLSID_FilterGraph): holds a graph's filters, builds
// chains between them, runs them under one clock, queues their events and
// answers seeking and sound for the whole graph. Building is IntelligentConnect
// and SourceSelection, running GraphStateControl, events EventQueue, seeking
// GraphSeeking, the log BuildLog; this class holds the filters and ties those
// together behind the graph's interfaces.
//
// Building, connecting and disconnecting need a stopped graph
// (VFW_E_NOT_STOPPED otherwise). Removing a connected filter from a running or
// paused graph stops the graph first. The graph holds a reference to each of its
// filters; filters hold none back. The site (IObjectWithSite) is asked about
// each filter while building and receives QueryService requests.
//
// Opening a file (RenderFile, AddSourceFilter) reads it on a thread of its own
// (SourceLoading) while the caller waits responsively; on the GUI thread the
// event loop runs meanwhile. Until the opening is done, calls that would change
// the graph or its state answer HRESULT_FROM_WIN32(ERROR_BUSY); Stop and Abort
// call the opening off, and it returns E_ABORT. The graph's ties to windows (the
// event notice, the responsive wait) are what the maker hands in (GraphWindowing).
//
// IRunningObjectDescription tells an outside tool (through the running object
// table) what the graph holds, from the table's serving thread: building holds
// a lock that the description only tries, so a graph being built is described
// as such instead of being read half-made, and the building thread never waits
// for more than one short description.
#pragma once

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/graph/EventQueue.h"
#include "platform/dshow/graph/GraphBuildHost.h"
#include "platform/dshow/graph/GraphWindowing.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/StreamSelectInterfaces.h"
#include "platform/dshow/graph/GraphSeeking.h"
#include "platform/dshow/graph/GraphStateControl.h"
#include "platform/com/ComObject.h"
#include "platform/com/ObjectWithSite.h"
#include "platform/com/RunningObjectDescription.h"
#include "platform/com/ServiceProvider.h"

#include <memory>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {

class FilterGraphManager
    : public ComObject<IFilterGraph2, IMediaControl, IMediaEventEx, IMediaSeeking, IBasicAudio, IMediaFilter,
                       IObjectWithSite, IServiceProvider, IRunningObjectDescription, IAMStreamSelect>,
      private GraphBuildHost {
    using Base = ComObject<IFilterGraph2, IMediaControl, IMediaEventEx, IMediaSeeking, IBasicAudio, IMediaFilter,
                           IObjectWithSite, IServiceProvider, IRunningObjectDescription, IAMStreamSelect>;

public:
    explicit FilterGraphManager(GraphWindowing windowing);

    // IMediaEventSink is answered by the event queue, an object of its own.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
    HRESULT RemoveFilter(IBaseFilter* pFilter) override;
    HRESULT EnumFilters(IEnumFilters** ppEnum) override;
    HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override;
    HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
    HRESULT Reconnect(IPin* ppin) override;
    HRESULT Disconnect(IPin* ppin) override;
    HRESULT SetDefaultSyncSource() override;
    // IGraphBuilder
    HRESULT Connect(IPin* ppinOut, IPin* ppinIn) override;
    HRESULT Render(IPin* ppinOut) override;
    HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpwstrPlayList) override;
    HRESULT AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName, IBaseFilter** ppFilter) override;
    HRESULT SetLogFile(DWORD_PTR hFile) override;
    HRESULT Abort() override;
    HRESULT ShouldOperationContinue() override;
    // IFilterGraph2
    HRESULT ReconnectEx(IPin* ppin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT RenderEx(IPin* pPinOut, DWORD dwFlags, DWORD* pvContext) override;

    // IMediaControl (Stop and Pause serve IMediaFilter too)
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT StopWhenReady() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* pfs) override;
    // IMediaFilter
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT Run(REFERENCE_TIME tStart) override;
    HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) override;
    HRESULT SetSyncSource(IReferenceClock* pClock) override;
    HRESULT GetSyncSource(IReferenceClock** pClock) override;

    // IMediaEvent / IMediaEventEx
    HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) override;
    HRESULT WaitForCompletion(LONG msTimeout, LONG* pEvCode) override;
    HRESULT CancelDefaultHandling(LONG lEvCode) override;
    HRESULT RestoreDefaultHandling(LONG lEvCode) override;
    HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) override;
    HRESULT SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) override;
    HRESULT SetNotifyFlags(LONG lNoNotifyFlags) override;
    HRESULT GetNotifyFlags(LONG* lplNoNotifyFlags) override;

    // IMediaSeeking
    HRESULT GetCapabilities(DWORD* pCapabilities) override;
    HRESULT CheckCapabilities(DWORD* pCapabilities) override;
    HRESULT IsFormatSupported(const GUID* pFormat) override;
    HRESULT GetTimeFormat(GUID* pFormat) override;
    HRESULT SetTimeFormat(const GUID* pFormat) override;
    HRESULT GetDuration(LONGLONG* pDuration) override;
    HRESULT GetStopPosition(LONGLONG* pStop) override;
    HRESULT GetCurrentPosition(LONGLONG* pCurrent) override;
    HRESULT SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop, DWORD dwStopFlags) override;
    HRESULT GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) override;
    HRESULT GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) override;
    HRESULT SetRate(double dRate) override;
    HRESULT GetRate(double* pdRate) override;

    // IBasicAudio: every audio renderer is set, the first one answers.
    HRESULT put_Volume(LONG lVolume) override;
    HRESULT get_Volume(LONG* plVolume) override;
    HRESULT put_Balance(LONG lBalance) override;
    HRESULT get_Balance(LONG* plBalance) override;

    // IAMStreamSelect: the file source's streams (GraphStreamSelect.cpp); a
    // failed Enable is written to the build log.
    HRESULT Count(DWORD* pcStreams) override;
    HRESULT Info(long lIndex, AM_MEDIA_TYPE** ppmt, DWORD* pdwFlags, LCID* plcid, DWORD* pdwGroup, WCHAR** ppszName,
                 IUnknown** ppObject, IUnknown** ppUnk) override;
    HRESULT Enable(long lIndex, DWORD dwFlags) override;

    // IObjectWithSite
    HRESULT SetSite(IUnknown* pUnkSite) override;
    HRESULT GetSite(REFIID riid, void** ppvSite) override;
    // IServiceProvider: passed on to the site.
    HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

    // IRunningObjectDescription: GraphDescription.h, on any thread.
    HRESULT Describe(std::string* text) override;

protected:
    ~FilterGraphManager() override;

private:
    struct Entry {
        ComPtr<IBaseFilter> filter;
        std::u16string name;
    };

    // GraphBuildHost
    std::vector<ComPtr<IBaseFilter>> Filters() override;
    bool Contains(IBaseFilter* filter) override;
    ComPtr<IUnknown> Site() override;
    BuildLog& Log() override { return log_; }
    bool ShouldContinue() override { return !aborted_; }

    // Held by the outermost building call of a thread (the site's callbacks
    // may build again); a build on another thread waits for it.
    class BuildingScope {
    public:
        explicit BuildingScope(FilterGraphManager& graph);
        ~BuildingScope();
        BuildingScope(const BuildingScope&) = delete;
        BuildingScope& operator=(const BuildingScope&) = delete;

    private:
        FilterGraphManager& graph_;
        bool nested_;
    };

    // Loads fileName into a source away from this thread and adds it under
    // filterName (the file name when null).
    HRESULT OpenFileSource(LPCWSTR fileName, LPCWSTR filterName, ComPtr<IBaseFilter>* source);
    // Calls off an opening in progress.
    void CancelOpening();
    bool Opening() const { return opening_; }

    std::u16string UniqueName(IBaseFilter* filter, LPCWSTR requested, bool* renamed);
    void DisconnectAll(IBaseFilter* filter);
    std::vector<ComPtr<IBasicAudio>> AudioRenderers();
    // The first filter that chooses among its streams (the file source), or null.
    ComPtr<IAMStreamSelect> StreamSelector();
    HRESULT BuildCheck();

    mutable std::mutex filtersMutex_;
    std::vector<Entry> filters_;
    ComPtr<IUnknown> site_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> opening_{false};           // a file is being opened
    std::mutex openingMutex_;
    std::shared_ptr<class SourceLoading> loading_;  // the opening in progress
    std::shared_mutex buildingMutex_;      // exclusive while building, tried by Describe
    std::atomic<std::thread::id> builder_;  // the thread holding it exclusively

    GraphWindowing windowing_;
    BuildLog log_;
    ComPtr<EventQueue> events_;
    GraphStateControl state_;
    GraphSeeking seeking_;
};

}  // namespace vantaro
