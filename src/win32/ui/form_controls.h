#pragma once

#include <memory>

#include "settings/form_description.h"
#include "ui/wnd.h"

namespace kelvado::win32 {

// The control of a described widget's kind, created in `parent` with its caption, not yet
// placed: group box, check box, option button, editable drop-down list, spin edit, label,
// ruled line, push button (a flat speed button when it takes no focus), picture or bevel.
std::unique_ptr<Wnd> MakeControl(const WidgetDescription& widget, HWND parent, int id,
                                 bool is_default);

}  // namespace kelvado::win32
