#include "GraphRemoteCommands.h"

#include "platform/com/PropertyPages.h"
#include "platform/com/RotCommandHooks.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/graph/GraphFile.h"
#include "platform/vcl/PropertyFrame.h"
#include "platform/win/system/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace vantaro {

namespace {

// How long the serving thread waits for the GUI thread; below the tool's own timeout.
constexpr auto kGuiThreadBound = std::chrono::milliseconds(2000);

std::string Code(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// Runs work on the GUI thread and returns its answer. Work the GUI thread did not
// start in time is dropped there (with the references it holds) unrun.
std::string OnGuiThread(std::function<std::string()> work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!GuiStarted() || !application) return "the program has no event loop to do it on";
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> future = answer->get_future();
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    bool posted = QMetaObject::invokeMethod(
        application,
        [work = std::move(work), answer, abandoned] {
            if (!abandoned->load()) answer->set_value(work());
        },
        Qt::QueuedConnection);
    if (!posted) return "the program cannot take the request";
    if (future.wait_for(kGuiThreadBound) == std::future_status::ready) return future.get();
    abandoned->store(true);
    return "the program was too busy to do it in time";
}

std::string SaveGraph(const ComPtr<IUnknown>& object, const std::string& path) {
    ComPtr<IFilterGraph> graph;
    if (FAILED(QueryInterfaceAs(object.Get(), graph.Put())) || !graph) return "the object is not a graph";
    std::string reason;
    HRESULT hr = SaveGraphFile(graph.Get(), path, &reason);
    if (SUCCEEDED(hr)) return "";
    return "cannot save the graph to " + path + ": " + (reason.empty() ? Code(hr) : reason);
}

std::string OpenPages(const ComPtr<IUnknown>& object, const std::string& name) {
    ComPtr<IFilterGraph> graph;
    if (FAILED(QueryInterfaceAs(object.Get(), graph.Put())) || !graph) return "the object is not a graph";
    std::optional<std::u16string> wide = Utf8ToUtf16(name);
    ComPtr<IBaseFilter> filter;
    if (!wide || FAILED(graph->FindFilterByName(wide->c_str(), filter.Put())) || !filter)
        return "the graph has no filter \"" + name + "\"";
    ComPtr<ISpecifyPropertyPages> specify;
    CAUUID pages{};
    if (FAILED(QueryInterfaceAs(filter.Get(), specify.Put())) || !specify || FAILED(specify->GetPages(&pages)))
        return "the filter \"" + name + "\" has no property pages";
    ULONG count = pages.cElems;
    CoTaskMemFree(pages.pElems);
    if (count == 0) return "the filter \"" + name + "\" has no property pages";
    // The frame is modal: it opens from the event loop, after the answer has gone.
    QTimer::singleShot(0, QCoreApplication::instance(), [filter, caption = *wide] {
        ShowPropertyPages(0, filter.Get(), caption);
    });
    return "";
}

}  // namespace

void InstallGraphRemoteCommands() {
    static std::once_flag once;
    std::call_once(once, [] {
        RotCommandHooks hooks;
        hooks.save = [](ComPtr<IUnknown> object, const std::string& path) {
            return OnGuiThread([object = std::move(object), path] { return SaveGraph(object, path); });
        };
        hooks.pages = [](ComPtr<IUnknown> object, const std::string& name) {
            return OnGuiThread([object = std::move(object), name] { return OpenPages(object, name); });
        };
        SetRotCommandHooks(std::move(hooks));
    });
}

}  // namespace vantaro
