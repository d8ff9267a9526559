// The SAVE and PAGES requests of the running object table (RotCommandHooks.h)
// for the graphs this library registers: the graph is saved as a graph file
// (GraphFile.h), and a filter's property pages open in this program. Both run
// on the GUI thread, where the graph is built and used; the table's serving
// thread waits for the answer no longer than a short bound.
#pragma once

namespace vantaro {

// Installs the hooks; done by AddGraphToRot, calling it again is harmless.
void InstallGraphRemoteCommands();

}  // namespace vantaro
