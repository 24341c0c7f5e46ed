#pragma once

#include <functional>
#include <map>
#include <string>

namespace kelvado {

class MainForm;

// What the "Станция" window runs on the operator's actions, by the name of the widget acted
// on (a click on a button or an option, a change of a list's text): the main form's
// handlers. The window's close box does what its button does.
using FormHandlers = std::map<std::string, std::function<void()>>;
FormHandlers StationHandlers(MainForm& form);

}  // namespace kelvado
