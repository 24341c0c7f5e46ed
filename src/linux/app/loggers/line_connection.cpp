/*
 * Reads a socket in chunks of up to 4096 bytes into a LineBuffer and hands each piece it yields,
 * in order, to the piece handler; send writes straight to the socket. finish() runs once: it cuts
 * the socket's signals to this object, tells the gone handler and schedules deletion, which takes
 * the child socket with it.
 */
#include "line_connection.h"

namespace kelvado::qt {

namespace {

// Far more than any answer a client could be waiting for.
constexpr qint64 kMaxUnsentAnswers = 256 * 1024;

uint64_t NextClientId() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

LineConnection::LineConnection(QIODevice* socket, size_t max_line)
    : socket_(socket), id_(NextClientId()), buffer_(max_line) {
  socket_->setParent(this);
}

void LineConnection::start(PieceHandler onPiece, GoneHandler onGone) {
  on_piece_ = std::move(onPiece);
  on_gone_ = std::move(onGone);
  connect(socket_, &QIODevice::readyRead, this, [this] { readAvailable(); });
  // What came with the connection, before the signal was connected.
  readAvailable();
}

void LineConnection::readAvailable() {
  while (!finished_ && socket_->bytesAvailable() > 0) {
    char chunk[4096];
    const qint64 n = socket_->read(chunk, sizeof chunk);
    if (n <= 0) break;
    buffer_.append(std::string_view(chunk, static_cast<size_t>(n)));
    // Checked again for each piece, because a handler may finish the connection, as send does on
    // overflow, and no piece may follow that.
    while (!finished_) {
      const auto piece = buffer_.take();
      if (!piece) break;
      on_piece_(*this, *piece);
    }
  }
}

void LineConnection::send(std::string_view text) {
  if (finished_) return;
  socket_->write(text.data(), static_cast<qint64>(text.size()));
  if (socket_->bytesToWrite() > kMaxUnsentAnswers) finish();
}

void LineConnection::closeAfterSending() {
  if (!finished_) socket_->close();
}

void LineConnection::finish() {
  if (finished_) return;
  finished_ = true;
  socket_->disconnect(this);
  if (on_gone_) on_gone_(*this);
  deleteLater();
}

}  // namespace kelvado::qt
