// Registration of the media graph's creatable classes in the class registry:
// the filter graph manager and our filters with their friendly names,
// categories (kFilterCategory, kSourceCategory) and merits. Idempotent and
// thread-safe; call it before creating any of them (the graph manager calls it
// itself before it looks classes up).
#pragma once

namespace vantaro {

void RegisterMediaClasses();

}  // namespace vantaro
