/*
 * Enters the graph manager and then the filters in the shared class registry, once per process;
 * concurrent callers wait until the first has finished.
 */
#include "MediaClasses.h"

#include "FilterGraphManager.h"
#include "Uuids.h"
#include "filters/FilterRegistration.h"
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
