/*
 * Gives both forms one drop handler, which holds Main by reference, so Main must outlive any drop
 * either form reports.
 */
#include "FileDrop.h"

#include "DockingVideo.h"
#include "MainForm.h"

namespace vantaro {

void AcceptDroppedFiles(TMainForm& Main, TfrmVideoForm& Video) {
    auto open = [&Main](TObject*, const std::vector<std::string>& Files) {
        if (Files.empty() || !Main.CanOpenFile()) return;
        Main.OpenFile(Files.front());
    };
    Main.SetOnDropFiles(open);
    Video.SetOnDropFiles(open);
}

}  // namespace vantaro
