#pragma once

#include <string>

namespace kelvado::win32 {

// Makes `copy` hold the bytes `original` holds now, written afresh (a new file with a new
// time), or removes `copy` when there is no `original`. False when `original` exists but
// cannot be read, or `copy` cannot be written; a copy cut short is removed.
bool CopyWholeFile(const std::wstring& original, const std::wstring& copy);

}  // namespace kelvado::win32
