#pragma once

#include <QString>

namespace kelvado::qt {

// The folder that stands for the Windows directory: the settings file lives there.
// $XDG_CONFIG_HOME/kelvado, or ~/.config/kelvado; created when missing.
QString SettingsFolder();

// "Kelvado.ini" in the settings folder.
QString SettingsFile();

// The keyer's own data folder, for phrases, the recording template and the mixer presets:
// $XDG_DATA_HOME/kelvado, or ~/.local/share/kelvado. Not created here.
QString DataFolder();

}  // namespace kelvado::qt
