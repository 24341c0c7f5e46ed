/*
 * Implements the file-system interface on Win32 handles. Reads go through an input file that opens
 * only disk files and reads in chunks until the request is filled or the file ends. Writes go to a
 * replacement file created beside the target under a random name. commit flushes it, closes it and
 * moves it over the target, and keep flushes it and hands back its path for the caller to rename.
 * Dropping it without either call deletes it. Failures surface as the program's Error with the
 * path.
 */
#include "files/win_file_system.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <utility>

#include "common/error.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The folder part of a path, with its final separator ("" for a bare name).
std::string FolderPrefix(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  // For "C:\a\b.ini" the prefix is "C:\a\"; a bare "b.ini" gives "".
  return separator == std::string::npos ? "" : path.substr(0, separator + 1);
}

class WinInputFile : public InputFile {
 public:
  WinInputFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  ~WinInputFile() override { CloseHandle(handle_); }
  WinInputFile(const WinInputFile&) = delete;
  WinInputFile& operator=(const WinInputFile&) = delete;

  size_t read(void* buffer, size_t size) override {
    size_t done = 0;
    while (done < size) {
      // Chunks of at most 1 GiB keep each count within a DWORD.
      const auto wanted = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, static_cast<char*>(buffer) + done, wanted, &got, nullptr)) fail();
      // Zero bytes read marks the end of the file, so fewer than size bytes can come back.
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  void seek(uint64_t offset) override {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) fail();
  }

  uint64_t size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) fail();
    return static_cast<uint64_t>(size.QuadPart);
  }

 private:
  [[noreturn]] void fail() const { throw Error("Stream read error: " + path_); }

  HANDLE handle_;
  std::string path_;
};

// False when the disk is full or the file cannot take more.
bool WriteAll(HANDLE handle, const void* data, size_t size, const uint64_t* offset) {
  const char* bytes = static_cast<const char*>(data);
  uint64_t at = offset ? *offset : 0;
  while (size > 0) {
    const auto wanted = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    OVERLAPPED position = {};
    // With an offset, each chunk gets an OVERLAPPED holding its own position, split into low and
    // high 32 bits; without one, the file pointer advances as usual.
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    // A write that puts no bytes, as on a full disk, stops the loop instead of repeating.
    if (!WriteFile(handle, bytes, wanted, &put, offset ? &position : nullptr) || put == 0)
      return false;
    bytes += put;
    size -= put;
    at += put;
  }
  return true;
}

class WinReplacementFile : public ReplacementFile {
 public:
  WinReplacementFile(HANDLE handle, std::string path, std::string target)
      : handle_(handle), path_(std::move(path)), target_(std::move(target)) {}
  ~WinReplacementFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    // An empty path means commit or keep already handed the file on; otherwise the unfinished copy
    // is deleted.
    if (!path_.empty()) DeleteFileW(Widen(path_).c_str());
  }
  WinReplacementFile(const WinReplacementFile&) = delete;
  WinReplacementFile& operator=(const WinReplacementFile&) = delete;

  void write(const void* data, size_t size) override {
    if (!WriteAll(handle_, data, size, nullptr)) fail();
  }

  void writeAt(uint64_t offset, const void* data, size_t size) override {
    if (!WriteAll(handle_, data, size, &offset)) fail();
  }

  void commit() override {
    finish();
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
    if (!MoveFileExW(Widen(path_).c_str(), Widen(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail();
    // Cleared so the destructor does not delete the file that now sits at the target.
    path_.clear();
  }

  std::string keep() override {
    finish();
    // The caller takes over the file: the path is emptied so the destructor leaves it in place.
    return std::exchange(path_, std::string());
  }

 private:
  void finish() {
    // The close runs even when the flush fails, and the handle is marked closed before any throw,
    // so the destructor does not close it a second time.
    const bool flushed = FlushFileBuffers(handle_) != FALSE;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    if (!flushed || !closed) fail();
  }

  [[noreturn]] void fail() const { throw Error("Stream write error: " + target_); }

  HANDLE handle_;
  std::string path_;
  std::string target_;
};

std::string RandomSuffix() {
  // Seeded once from random_device; every call shares this one generator.
  static std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  // Six characters drawn from the 36 lowercase letters and digits.
  for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

bool WinFileSystem::exists(const std::string& path) {
  // True for folders and devices as well as files.
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<InputFile> WinFileSystem::openForReading(const std::string& path) {
  // Without backup semantics a folder does not open at all.
  const HANDLE handle = CreateFileW(
      Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw Error("Cannot open file " + path);
  // Anything other than a disk file, such as a pipe or a console, is refused.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    throw Error("Cannot open file " + path);
  }
  return std::make_unique<WinInputFile>(handle, path);
}

std::unique_ptr<ReplacementFile> WinFileSystem::createReplacement(const std::string& target) {
  const std::string folder = FolderPrefix(target);
  // For "C:\a\b.ini" the names look like "C:\a\~b.ini.x3k9qz".
  const std::string stem = folder + "~" + target.substr(folder.size()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = stem + RandomSuffix();
    const HANDLE handle = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
      return std::make_unique<WinReplacementFile>(handle, path, target);
    // Only a name clash retries, up to 100 times; any other failure, such as a denied folder,
    // gives up at once.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  throw Error("Cannot create file " + target);
}

void WinFileSystem::rename(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    throw Error("Cannot create file " + to);
}

void WinFileSystem::remove(const std::string& path) noexcept {
  // A failed delete is ignored.
  DeleteFileW(Widen(path).c_str());
}

}  // namespace kelvado::win32
