#pragma once

#include <QObject>
#include <QTcpServer>
#include <functional>
#include <string>

#include "control/rigctld_front.h"

namespace kelvado::qt {

// The rigctld front's sockets: a TCP listener where the "Станция" window says (off unless
// switched on), each client's lines to the front, and for each client a connection of its
// own to the operator's rigctld, made when first needed, whose answers go back unchanged.
class RigctldFrontServer {
 public:
  using Report = std::function<void(const std::string& error)>;

  RigctldFrontServer(RigctldFront& front, Report report);
  RigctldFrontServer(const RigctldFrontServer&) = delete;
  RigctldFrontServer& operator=(const RigctldFrontServer&) = delete;

  // Listens as `setup` says, or not at all. A change ends the connections of the setup
  // before; a listener that cannot open is reported.
  void apply(const RigctldFrontSetup& setup);

 private:
  void accept();
  void dropClients();

  RigctldFront& front_;
  Report report_;
  QTcpServer server_;
  QObject clients_;
  RigctldFrontSetup setup_;
};

}  // namespace kelvado::qt
