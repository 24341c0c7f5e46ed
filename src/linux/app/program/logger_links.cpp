/*
 * Builds the members in declaration order, the control service first since the channel and the
 * rigctld front use it. A failed channel is logged and shown, and each station change re-applies
 * the rigctld front.
 */
#include "program/logger_links.h"

#include <cstdio>

#include "shell/error_text.h"

namespace kelvado::qt {

LoggerLinks::LoggerLinks(MainForm& form, QtShellUi& ui)
    : form_(form),
      control_(form),
      channel_(control_),
      rigctld_(control_),
      rigctld_server_(rigctld_,
                      [&ui](const std::string& error) { ui.showError(ErrorBoxText(error)); }) {
  if (!channel_.error().empty()) {
    std::fprintf(stderr, "kelvado: no control channel: %s\n", channel_.error().c_str());
    ui.showError(ErrorBoxText(ControlService::channelFailure(channel_.error())));
  }
  form.onStationChanged = [this] { rigctld_server_.apply(form_.station().rigctldFront()); };
}

LoggerLinks::~LoggerLinks() {
  // The form outlives this object, so its callback must stop pointing here.
  form_.onStationChanged = nullptr;
}

}  // namespace kelvado::qt
