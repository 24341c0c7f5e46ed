#pragma once

#include "settings/form_description.h"

namespace kelvado {

// The "Станция" window: the station's sound devices, PTT lead and tail, PTT by command.
const FormDescription& StationForm();

}  // namespace kelvado
