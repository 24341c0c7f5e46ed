/*
 * Serves the control socket: the constructor hands the descriptor from ListenOnControlSocket to a
 * QLocalServer and records any failure in `error_`. Each accepted peer of this user gets a
 * LineConnection parented to `clients_`; each complete line goes to the service under the client's
 * id, and each answer goes back as one newline-terminated line.
 */
#include "control_channel.h"

#include <QLocalSocket>
#include <QPointer>

#include "control/control_request.h"
#include "ipc/control_socket.h"
#include "line_connection.h"

namespace kelvado::qt {

ControlChannel::ControlChannel(ControlService& service) : service_(service) {
  ControlSocket socket = ListenOnControlSocket();
  if (!socket.fd.valid()) {
    error_ = socket.error;
    return;
  }
  QObject::connect(&server_, &QLocalServer::newConnection, [this] { accept(); });
  if (!server_.listen(static_cast<qintptr>(socket.fd.get()))) {
    error_ = server_.errorString().toStdString();
    return;
  }
  // Reached only after listen succeeded; on either failure above the descriptor stays with
  // `socket`.
  socket.fd.release();  // the server owns it now
}

void ControlChannel::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // A peer that fails the check is aborted and freed later, and the service never sees it.
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* connection = new LineConnection(socket, kMaxControlRequest);
    connection->setParent(&clients_);
    QObject::connect(socket, &QLocalSocket::disconnected, connection,
                     [connection] { connection->finish(); });
    connection->start(
        [this](LineConnection& client, const LineBuffer::Piece& piece) {
          if (piece.overlong) {
            client.send(ControlService::overlong() + "\n");
            return;
          }
          // A waiting play is answered later, maybe after the client has gone.
          QPointer<LineConnection> later(&client);
          service_.request(client.id(), piece.line, [later](const std::string& answer) {
            if (later) later->send(answer + "\n");
          });
        },
        [this](LineConnection& client) { service_.clientGone(client.id()); });
  }
}

}  // namespace kelvado::qt
