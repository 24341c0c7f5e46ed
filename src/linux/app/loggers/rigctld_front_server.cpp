/*
 * Serves loggers over TCP: apply() reopens the listener whenever the setup changes, and accept()
 * wraps each client in a LineConnection plus, when the setup names an upstream, an UpstreamLink
 * owned by that connection. The front decides for each line whether to reply itself or forward the
 * line, and whether to close once the reply is sent. Forwarded lines wait in a queue of at most 64
 * while the connection opens; a connect error or the 3-second limit answers each waiting line as
 * unreachable.
 */
#include "rigctld_front_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <deque>

#include "control/rigctld_protocol.h"
#include "line_connection.h"

namespace kelvado::qt {

namespace {

// rigctld answers on a healthy machine in well under this; a host that drops the packets
// would otherwise hold the logger for minutes.
constexpr int kConnectLimitMs = 3000;
// Lines a logger may send before the operator's rigctld has answered the connection.
constexpr size_t kMaxQueued = 64;

// One client's connection to the operator's rigctld: opened when the client first passes a
// line on, and again after it closed. Lines that cannot reach it are answered as rigctld's
// own client library answers a failed connection.
class UpstreamLink : public QObject {
 public:
  UpstreamLink(LineConnection& client, const NetworkAddress& address)
      : QObject(&client), client_(client), address_(address) {
    connect(&socket_, &QTcpSocket::connected, this, [this] { connected(); });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
      // Answers are relayed in whatever chunks arrive, without being cut into lines.
      const QByteArray answer = socket_.readAll();
      client_.send(std::string_view(answer.constData(), static_cast<size_t>(answer.size())));
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { failed(); });
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] { failed(); });
  }

  void forward(const std::string& line) {
    if (socket_.state() == QAbstractSocket::ConnectedState) {
      socket_.write((line + "\n").c_str(), static_cast<qint64>(line.size() + 1));
      return;
    }
    // With 64 lines already waiting, the 65th is answered as unreachable at once; lines on an open
    // connection never queue.
    if (queued_.size() >= kMaxQueued) {
      client_.send(RigctldFront::unreachable(line));
      return;
    }
    queued_.push_back(line);
    // While a lookup or connect is under way the line only joins the queue; a new attempt and its
    // timer start only from the unconnected state.
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
      socket_.connectToHost(QString::fromStdString(address_.host),
                            static_cast<quint16>(address_.port));
      timeout_.start(kConnectLimitMs);
    }
  }

 private:
  void connected() {
    timeout_.stop();
    // Queued lines go out in the order they arrived.
    for (const std::string& line : queued_) {
      socket_.write((line + "\n").c_str(), static_cast<qint64>(line.size() + 1));
    }
    queued_.clear();
  }

  void failed() {
    timeout_.stop();
    std::deque<std::string> unsent;
    unsent.swap(queued_);
    // Aborting returns the socket to the unconnected state, so the next forwarded line opens a new
    // connection.
    socket_.abort();
    for (const std::string& line : unsent) client_.send(RigctldFront::unreachable(line));
  }

  LineConnection& client_;
  NetworkAddress address_;
  QTcpSocket socket_{this};
  QTimer timeout_{this};
  std::deque<std::string> queued_;
};

}  // namespace

RigctldFrontServer::RigctldFrontServer(RigctldFront& front, Report report)
    : front_(front), report_(std::move(report)) {
  QObject::connect(&server_, &QTcpServer::newConnection, [this] { accept(); });
}

void RigctldFrontServer::apply(const RigctldFrontSetup& setup) {
  // Nothing changes only when the setup is equal and the listener's state already matches
  // `enabled`; an enabled setup whose listen failed is tried again on the next apply, even if
  // unchanged.
  if (setup == setup_ && server_.isListening() == setup.enabled) return;
  setup_ = setup;
  server_.close();
  // Every change ends all clients, since their upstream links were made from the previous setup.
  dropClients();
  if (!setup.enabled) return;
  // An enabled setup that carries an error is reported instead of listened on.
  if (!setup.error.empty()) {
    report_(setup.error);
    return;
  }
  const QHostAddress host(QString::fromStdString(setup.listen.host));
  if (!server_.listen(host, static_cast<quint16>(setup.listen.port))) {
    report_("Команды логгера не принимаются на " + setup.listen.host + ":" +
            std::to_string(setup.listen.port) + ": " + server_.errorString().toStdString());
  }
}

void RigctldFrontServer::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto* connection = new LineConnection(socket, kMaxRigctldLine);
    connection->setParent(&clients_);
    UpstreamLink* upstream =
        setup_.upstream ? new UpstreamLink(*connection, *setup_.upstream) : nullptr;
    QObject::connect(socket, &QTcpSocket::disconnected, connection,
                     [connection] { connection->finish(); });
    connection->start(
        [this, upstream](LineConnection& client, const LineBuffer::Piece& piece) {
          if (piece.overlong) {
            client.send(RigctldFront::overlong());
            return;
          }
          const RigctldFront::Answer answer =
              front_.handle(client.id(), piece.line, upstream != nullptr);
          if (answer.action == RigctldFront::Answer::Action::Forward) upstream->forward(piece.line);
          if (answer.action == RigctldFront::Answer::Action::Reply) client.send(answer.reply);
          if (answer.close) client.closeAfterSending();
        },
        {});
  }
}

void RigctldFrontServer::dropClients() {
  // Direct children are the connections alone; finish() deletes later, so the list stays valid
  // while it is walked.
  for (auto* client : clients_.findChildren<LineConnection*>(Qt::FindDirectChildrenOnly)) {
    client->finish();
  }
}

}  // namespace kelvado::qt
