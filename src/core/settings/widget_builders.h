#pragma once

#include <string>
#include <vector>

#include "settings/form_description.h"

namespace kelvado {

// The pieces windows are described with: each widget kind at its place, with the tab
// behaviour the program's windows give it.
WidgetDescription Group(std::string name, std::string caption, int l, int t, int w, int h, int tab);
WidgetDescription Widget(WidgetKind kind, std::string name, std::string parent, int l, int t, int w,
                         int h, std::string caption = {}, int tab = -1,
                         TabStop stop = TabStop::Never);
WidgetDescription Label(std::string name, std::string parent, int l, int t, std::string text);
WidgetDescription Spin(std::string name, std::string parent, int l, int t, int w, int h, int tab,
                       std::string hint);
WidgetDescription Combo(std::string name, std::string parent, int l, int t, int w, int h, int tab,
                        std::vector<std::string> items);
WidgetDescription Option(std::string name, std::string parent, int l, int t, int w,
                         std::string caption, int tab);
WidgetDescription Check(std::string name, std::string parent, int l, int t, int w,
                        std::string caption, int tab);

}  // namespace kelvado
