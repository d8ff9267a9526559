// Registers the media components, the player's form classes (their published
// components and handlers) and their form resources with the framework. Safe to call
// more than once; the program entry calls it before any form loads, and the forms'
// constructors call it too, so that tests may make the forms directly.
#pragma once

namespace vantaro {

void RegisterPlayerClasses();
// Generated from the *.vfm files (see CMakeLists.txt).
void RegisterPlayerFormResources();

}  // namespace vantaro
