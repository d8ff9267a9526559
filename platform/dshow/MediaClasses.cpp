#include "platform/dshow/MediaClasses.h"

#include "platform/dshow/graph/FilterGraphManager.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/dshow/FilterRegistration.h"
#include "platform/com/ClassRegistry.h"

#include <mutex>

namespace vantaro {

void RegisterMediaClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        ClassRegistry::Instance().Register(
            {CLSID_FilterGraph, "", u"Filter Graph", 0, FactoryOf<FilterGraphManager>()});
        RegisterFilterClasses();
    });
}

}  // namespace vantaro
