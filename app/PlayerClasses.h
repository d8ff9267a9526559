// Registers the player's form classes (their published components and handlers) and
// their form resources with the framework. Safe to call more than once; the forms'
// constructors call it.
#pragma once

namespace vantaro {

void RegisterPlayerClasses();
// Generated from the *.vfm files (see CMakeLists.txt).
void RegisterPlayerFormResources();

}  // namespace vantaro
