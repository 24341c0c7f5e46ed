/*
 * Keeps private temporary copies of files for the wave driver and deletes them once released.
 * Deletions that fail are retried on each later release and once more at destruction.
 */
#include "devices/driver_copies.h"

#include <windows.h>

#include <algorithm>

namespace kelvado::win32 {

DriverCopies::~DriverCopies() {
  removeLeftovers();
}

std::wstring DriverCopies::make(const std::wstring& file) {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t copy[MAX_PATH + 1] = {};
  // A returned length above MAX_PATH is the size the path would need, so the buffer was too small.
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempFileName makes an empty file of a name nobody else has.
  if (length == 0 || length > MAX_PATH || !GetTempFileNameW(folder, L"kv", 0, copy)) return {};
  // Overwriting is allowed because GetTempFileName already created the empty file.
  if (!CopyFileW(file.c_str(), copy, FALSE)) {
    DeleteFileW(copy);
    return {};
  }
  return copy;
}

void DriverCopies::release(const std::wstring& copy) {
  if (!copy.empty()) leftovers_.push_back(copy);
  removeLeftovers();
}

void DriverCopies::removeLeftovers() {
  std::erase_if(leftovers_, [](const std::wstring& copy) {
    // A copy stays on the list while deletion fails for any reason other than the file being gone.
    return DeleteFileW(copy.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
  });
}

}  // namespace kelvado::win32
