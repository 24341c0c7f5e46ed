#include "ctl/pipe_connection.h"

#include "ctl/console_stop.h"
#include "ipc/control_pipe.h"
#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// A keyer busy accepting another client frees its pipe at once; one that does not within
// this is stuck.
constexpr DWORD kBusyLimit = 2000;

}  // namespace

PipeConnection::PipeConnection() {
  const std::wstring name = ControlPipeName();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Identification only: a program that took the pipe's name cannot act as this account.
    pipe_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                        nullptr);
    if (pipe_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY) break;
    WaitNamedPipeW(name.c_str(), kBusyLimit);
  }
  if (pipe_ == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error_ = code == ERROR_FILE_NOT_FOUND ? "the keyer is not running (no " + Narrow(name) + ")"
                                          : SystemErrorText(Narrow(name), code);
    return;
  }
  read_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

PipeConnection::~PipeConnection() {
  if (pipe_ != INVALID_HANDLE_VALUE) {
    CancelIoEx(pipe_, nullptr);
    DWORD ignored = 0;
    if (reading_) GetOverlappedResult(pipe_, &read_, &ignored, TRUE);
    CloseHandle(pipe_);
  }
  if (read_.hEvent) CloseHandle(read_.hEvent);
}

bool PipeConnection::send(const std::string& line) {
  const std::string text = line + "\n";
  OVERLAPPED written{};
  written.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD count = 0;
  // The keyer reads all the time: a request of a few bytes is taken at once.
  const bool sent =
      (WriteFile(pipe_, text.data(), static_cast<DWORD>(text.size()), nullptr, &written) ||
       GetLastError() == ERROR_IO_PENDING) &&
      GetOverlappedResult(pipe_, &written, &count, TRUE) && count == text.size();
  CloseHandle(written.hEvent);
  return sent;
}

PipeConnection::Received PipeConnection::receive(std::string& bytes,
                                                 std::optional<std::chrono::milliseconds> limit,
                                                 bool stoppable) {
  if (!reading_) {
    ResetEvent(read_.hEvent);
    if (!ReadFile(pipe_, chunk_, sizeof chunk_, nullptr, &read_) &&
        GetLastError() != ERROR_IO_PENDING)
      return Received::Closed;
    reading_ = true;
  }
  // The stop's event stays set: once reported, only the keyer's answers end a wait.
  const HANDLE events[] = {read_.hEvent, ConsoleStop::Event()};
  const DWORD woke = WaitForMultipleObjects(stoppable ? 2 : 1, events, FALSE,
                                            limit ? static_cast<DWORD>(limit->count()) : INFINITE);
  if (woke == WAIT_TIMEOUT) return Received::TimedOut;
  if (woke != WAIT_OBJECT_0) return Received::Interrupted;
  reading_ = false;
  DWORD count = 0;
  if (!GetOverlappedResult(pipe_, &read_, &count, FALSE)) return Received::Closed;
  bytes.append(chunk_, count);
  return Received::Bytes;
}

bool PipeConnection::stopAsked() const {
  return WaitForSingleObject(ConsoleStop::Event(), 0) == WAIT_OBJECT_0;
}

int PipeConnection::stopStatus() const {
  return ConsoleStop::Status();
}

}  // namespace kelvado::win32
