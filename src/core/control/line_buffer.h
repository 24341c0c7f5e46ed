#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kelvado {

// Cuts what a client sends into lines ending in "\n", holding at most `max_line` bytes of a
// line not yet ended. A longer line is taken once as overlong and dropped up to its newline,
// so a client that floods or never ends its line costs no more memory than that.
class LineBuffer {
 public:
  struct Piece {
    bool overlong = false;
    std::string line;  // without its "\n"; empty when overlong
  };

  explicit LineBuffer(size_t max_line) : max_line_(max_line) {}

  void append(std::string_view bytes);
  // The next line (or overlong line) in the order they came, once it has ended.
  std::optional<Piece> take();

 private:
  size_t max_line_;
  std::string partial_;
  bool dropping_ = false;  // the line now coming was overlong: skipped to its newline
  std::deque<Piece> ready_;
};

}  // namespace kelvado
