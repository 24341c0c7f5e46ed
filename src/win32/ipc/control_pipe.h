#pragma once

#include <windows.h>

#include <string>

namespace kelvado::win32 {

// The control channel between the keyer and its command (kelvado-ctl.exe): a named pipe of
// this computer, \\.\pipe\kelvado-SID with the account's security identifier, which only
// that account may open.
std::wstring ControlPipeName();

// The security of the pipe: full access for the account the program runs under, none for
// anyone else (other accounts, services, the network). Empty `error` when made.
class OnlyThisAccount {
 public:
  OnlyThisAccount();
  ~OnlyThisAccount();
  OnlyThisAccount(const OnlyThisAccount&) = delete;
  OnlyThisAccount& operator=(const OnlyThisAccount&) = delete;

  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }
  const std::string& error() const { return error_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
  std::string error_;
};

// The text of a Windows error code, for the operator.
std::string SystemErrorText(const std::string& what, DWORD code);

}  // namespace kelvado::win32
