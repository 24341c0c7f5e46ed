#include "shell/error_text.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace kelvado {

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string StartupFailureReport(const std::string& error_class, const std::string& module,
                                 const void* address, const std::string& message) {
  // Every digit of the address, as "%p" prints it on Windows; C libraries differ on "%p".
  char location[2 * sizeof(void*) + 1];
  std::snprintf(location, sizeof location, "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                reinterpret_cast<uintptr_t>(address));
  std::string text =
      "Exception " + error_class + " in module " + module + " at " + location + ".\n" + message;
  if (message.empty() || message.back() != '.') text += ".";
  return text;
}

}  // namespace kelvado
