#pragma once

#include "common/file_system.h"

namespace kelvado::qt {

// The keyer finds its phrases, recording template and mixer presets in its current folder.
// It keeps the folder it was started in when that holds the recording template: a phrase
// folder the operator chose. Otherwise (started from the desktop's menu, say) it works in its
// data folder, which it creates when missing and gives a copy of the installed template
// when the template is not there. A folder it cannot create or enter leaves it where it
// was, and the log says why.
void EnterWorkingFolder(FileSystem& files);

}  // namespace kelvado::qt
