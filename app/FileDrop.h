// Files dropped on the main form or the video form: the first one dropped opens and
// plays as File -> Open would, with the picture in the main form's slot; not while a
// file plays (as the menu), and files beyond the first are left.
#pragma once

namespace vantaro {

class TMainForm;
class TfrmVideoForm;

void AcceptDroppedFiles(TMainForm& Main, TfrmVideoForm& Video);

}  // namespace vantaro
