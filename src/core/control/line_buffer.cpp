/*
 * Cuts the incoming bytes at each newline and queues the pieces, so append accepts any chunking
 * and take hands back whole lines in the order they came. A line that outgrows the limit queues
 * one overlong piece, and its remaining bytes are skipped.
 */
#include "control/line_buffer.h"

#include <utility>

namespace kelvado {

void LineBuffer::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view part = bytes.substr(0, end);
    const bool ended = end != std::string_view::npos;
    bytes = ended ? bytes.substr(end + 1) : std::string_view();
    if (!dropping_) {
      // Checked before appending, so partial_ never grows past max_line_. A line of exactly
      // max_line_ bytes is still kept.
      if (partial_.size() + part.size() > max_line_) {
        ready_.push_back({true, {}});
        partial_.clear();
        dropping_ = true;
      } else {
        partial_.append(part);
      }
    }
    if (ended) {
      if (!dropping_) ready_.push_back({false, std::exchange(partial_, {})});
      dropping_ = false;
    }
  }
}

std::optional<LineBuffer::Piece> LineBuffer::take() {
  if (ready_.empty()) return std::nullopt;
  Piece piece = std::move(ready_.front());
  ready_.pop_front();
  return piece;
}

}  // namespace kelvado
