#pragma once
// A wine printer whose port is a Unix file, so that what the spooler sends to it can be read back.
#include <string>

namespace tamrik::test {

// The same file as wine's Z: drive names it.
std::wstring windowsPath(const std::string &unixPath);

// Installs the printer `name` printing RAW jobs into portUnixPath and makes it the default; returns what
// failed, empty when it is installed.
std::string installFilePrinter(const std::wstring &name, const std::string &portUnixPath);

} // namespace tamrik::test
