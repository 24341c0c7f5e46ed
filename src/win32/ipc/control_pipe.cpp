/*
 * Builds the name and the security of the control pipe from the account the process runs under.
 * AccountSid reads the user's security identifier from the process token as text. ControlPipeName
 * appends that text, or the user name when the token cannot be read, to the pipe prefix.
 * OnlyThisAccount turns the same identifier into a security descriptor that grants only that
 * account access, and SystemErrorText turns any Windows failure into one line for the operator.
 */
#include "ipc/control_pipe.h"

#include <sddl.h>

#include <vector>

#include "winapi/wide_text.h"

namespace kelvado::win32 {

namespace {

// The string form of the account's security identifier ("S-1-5-21-…"), empty when the
// process token cannot be read.
std::wstring AccountSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // This first call, with no buffer, only asks for the needed size and fails by design; a size of
  // 0 skips the second call through the size > 0 test.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  std::wstring sid;
  wchar_t* text = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
    sid = text;
    // The conversion allocates the text for the caller; it is copied into sid before being freed.
    LocalFree(text);
  }
  // The token is closed on every path after it was opened, also when the lookup or the conversion
  // failed and sid stays empty.
  CloseHandle(token);
  return sid;
}

}  // namespace

std::wstring ControlPipeName() {
  std::wstring account = AccountSid();
  if (account.empty()) {
    // Without the token the account's name tells accounts apart as well.
    wchar_t name[256] = {};
    DWORD length = 256;
    // When this call also fails, account stays empty and the name is the bare prefix with nothing
    // after "kelvado-".
    if (GetUserNameW(name, &length)) account = name;
  }
  // For example, a SID text "S-1-5-21-…" gives the name \\.\pipe\kelvado-S-1-5-21-….
  return L"\\\\.\\pipe\\kelvado-" + account;
}

OnlyThisAccount::OnlyThisAccount() {
  const std::wstring sid = AccountSid();
  if (sid.empty()) {
    error_ = SystemErrorText("the account's identity", GetLastError());
    return;
  }
  // Protected (no inherited entries), one entry: all access for this account.
  const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor_, nullptr)) {
    error_ = SystemErrorText("the pipe's security", GetLastError());
    // Kept null on failure so that the destructor frees nothing and attributes() returns nullptr.
    descriptor_ = nullptr;
    return;
  }
  // attributes_ points at descriptor_, so it is usable only while this object lives; FALSE keeps
  // the handle from child processes.
  attributes_ = {sizeof attributes_, descriptor_, FALSE};
}

OnlyThisAccount::~OnlyThisAccount() {
  if (descriptor_) LocalFree(descriptor_);
}

std::string SystemErrorText(const std::string& what, DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A length of 0 means the system has no text for the code; code 5 would then give "error 5".
  std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  // The trailing cut turns "Access is denied.\r\n" into "Access is denied", so the result reads
  // "what: Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return what + ": " + Narrow(message);
}

}  // namespace kelvado::win32
