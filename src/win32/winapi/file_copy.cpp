/*
 * Copies a file by reading all of the original into memory and then writing it to a freshly
 * created copy. Handle closes each file handle at the end of its scope. When the original does not
 * exist, the copy is deleted instead.
 */
#include "winapi/file_copy.h"

#include <windows.h>

#include <vector>

namespace kelvado::win32 {

namespace {

// Owns a handle from CreateFileW; INVALID_HANDLE_VALUE means no file, so only a handle that was
// opened gets closed.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool ReadAll(HANDLE file, std::vector<char>& bytes) {
  char block[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr)) return false;
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) return true;
    bytes.insert(bytes.end(), block, block + got);
  }
}

bool WriteAll(const std::wstring& path, const std::vector<char>& bytes) {
  bool written = false;
  {
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    DWORD put = 0;
    // Empty input leaves an empty new file without calling WriteFile; a short write counts as
    // failure.
    written = bytes.empty() || (WriteFile(file.get(), bytes.data(),
                                          static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                                put == bytes.size());
  }
  if (!written) DeleteFileW(path.c_str());
  return written;
}

}  // namespace

bool CopyWholeFile(const std::wstring& original, const std::wstring& copy) {
  std::vector<char> bytes;
  {
    Handle source(CreateFileW(original.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source.valid()) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) return false;
      DeleteFileW(copy.c_str());
      // True once the copy is gone, whether it was deleted here or never existed.
      return GetFileAttributesW(copy.c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    if (!ReadAll(source.get(), bytes)) return false;
  }
  return WriteAll(copy, bytes);
}

}  // namespace kelvado::win32
