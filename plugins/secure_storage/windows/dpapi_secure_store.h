#pragma once
// The Windows secure store: one file holding the whole store as a JSON object of strings, protected with
// DPAPI for the current user (another account, or a copy of the file on another machine, cannot open it)
// and rewritten whole on every change through a temporary file. Qt-free; the Windows build registers it,
// behind SecureStorage, as the secure-storage plugin.
#include "string_map_json.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace tamrik {

class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class DpapiSecureStore
{
public:
    explicit DpapiSecureStore(std::wstring path);

    // <roaming application data>\com.tamrik\Tamrik POS\secure_store.dat
    static std::wstring defaultPath();

    // Every entry; none when there is no file. Throws SecureStoreError when the file exists but cannot be
    // read, decrypted or parsed. Its message never holds the store's contents.
    StringMap readAll() const;
    std::optional<std::string> read(const std::string &key) const;
    // false when the store could not be written, or exists but cannot be read: then it is kept as it is.
    bool write(const std::string &key, const std::string &value);
    bool remove(const std::string &key);
    // Writes entries as the whole store, whatever the file held; false when it could not be written.
    bool replaceAll(const StringMap &entries);

    const std::wstring &path() const { return _path; }

private:
    std::wstring _path;
};

} // namespace tamrik
