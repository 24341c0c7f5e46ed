#pragma once

#include <QIODevice>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string_view>

#include "control/line_buffer.h"

namespace kelvado::qt {

// One client of a line protocol over a local or TCP socket, which it owns: what the client
// sends, cut into lines of at most `max_line` bytes, goes to `onPiece` in order; answers go
// back in order. A client that reads none of its answers is dropped once they pile up. The
// connection deletes itself once the client is gone, after telling `onGone`.
class LineConnection : public QObject {
 public:
  using PieceHandler = std::function<void(LineConnection&, const LineBuffer::Piece&)>;
  using GoneHandler = std::function<void(LineConnection&)>;

  // `socket` must report its end through finish() (its `disconnected` signal).
  LineConnection(QIODevice* socket, size_t max_line);
  // Reads from now on, what came before included.
  void start(PieceHandler onPiece, GoneHandler onGone);

  // A number no other client of this process has had.
  uint64_t id() const { return id_; }
  void send(std::string_view text);
  // Ends the connection once what was sent has gone out.
  void closeAfterSending();
  // The client is gone, or is dropped: told once, deleted later.
  void finish();
  bool finished() const { return finished_; }

 private:
  void readAvailable();

  QIODevice* socket_;
  uint64_t id_;
  LineBuffer buffer_;
  PieceHandler on_piece_;
  GoneHandler on_gone_;
  bool finished_ = false;
};

}  // namespace kelvado::qt
