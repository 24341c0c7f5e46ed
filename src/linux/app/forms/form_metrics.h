#pragma once

#include "settings/form_layout.h"

namespace kelvado::qt {

// The primary screen's logical pixels per inch, as a whole number.
int ScreenPixelsPerInch();

}  // namespace kelvado::qt
