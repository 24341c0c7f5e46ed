#pragma once

#include <string>

#include "ui/wnd.h"

namespace kelvado::win32 {

// One of the program's pictures, by core's name, drawn at the size it is given.
class PictureWnd : public Wnd {
 public:
  // The pictures of the dialogs are 32 pixels square at 96 pixels per inch.
  static constexpr int kPictureSize = 32;

  PictureWnd(HWND parent, std::string picture);
  ~PictureWnd() override;

  // Loads the picture at its size at `ppi` and puts it at the top-left corner of `bounds`.
  void place(const RECT& bounds, int ppi) override;

 private:
  std::string picture_;
  HICON icon_ = nullptr;
};

}  // namespace kelvado::win32
