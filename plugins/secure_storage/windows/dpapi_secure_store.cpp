/*
 * Holds no entries in memory: each read, write or remove loads the file, has DPAPI decrypt it and
 * parses the JSON into a map. A change edits that map and passes it to replaceAll, which
 * serialises and protects the whole of it, writes it beside the store and moves it into place. A
 * store that cannot be loaded raises SecureStoreError, which read passes on and write and remove
 * turn into false.
 */
#include "dpapi_secure_store.h"

#include <windows.h>

#include <dpapi.h>
#include <shlobj.h>

#include <vector>

namespace tamrik {
namespace {

using Bytes = std::vector<BYTE>;

// Plain text that wipes itself when it goes.
struct WipedText {
    std::string text;
    // SecureZeroMemory is not optimised away, as a memset on memory about to be released could be.
    ~WipedText() { SecureZeroMemory(text.data(), text.size()); }
};

// Sets missing when the file or its folder does not exist, which readAll takes as an empty store.
// Other failures must stay apart from that: a locked file taken for empty would lose its entries
// at the next write.
std::optional<Bytes> readFile(const std::wstring &path, bool &missing)
{
    missing = false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    Bytes bytes;
    BYTE buffer[4096];
    DWORD n = 0;
    bool ok = true;
    // At end of file ReadFile succeeds with n == 0, so ok is false only after a read error, and
    // the bytes read so far are then dropped.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr)) && n > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}

bool writeWholeFile(const std::wstring &path, const Bytes &bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The full count and the flush are both required, so that only a finished file is moved over
    // the store.
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
                    FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

Bytes protect(const std::string &plain)
{
    DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE *>(const_cast<char *>(plain.data()))};
    DATA_BLOB out{};
    // With CRYPTPROTECT_UI_FORBIDDEN the call fails rather than show a prompt. DPAPI allocates the
    // output, which has to be released with LocalFree.
    if (!CryptProtectData(&in, L"Tamrik POS", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw SecureStoreError("the store cannot be protected");
    Bytes sealed(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return sealed;
}

void unprotect(const Bytes &sealed, WipedText &plain)
{
    DATA_BLOB in{DWORD(sealed.size()), const_cast<BYTE *>(sealed.data())};
    DATA_BLOB out{};
    if (sealed.empty() || !CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw SecureStoreError("the secure store does not decrypt for this user");
    plain.text.assign(reinterpret_cast<const char *>(out.pbData), out.cbData);
    // LocalFree does not clear what it releases, so DPAPI's own copy of the plain text is wiped
    // first.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
}

} // namespace

DpapiSecureStore::DpapiSecureStore(std::wstring path) : _path(std::move(path)) {}

std::wstring DpapiSecureStore::defaultPath()
{
    PWSTR roaming = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        folder = roaming;
    // Needed after a failed call as well; a null pointer is accepted.
    CoTaskMemFree(roaming);
    return folder + L"\\com.tamrik\\Tamrik POS\\secure_store.dat";
}

StringMap DpapiSecureStore::readAll() const
{
    bool missing = false;
    const std::optional<Bytes> sealed = readFile(_path, missing);
    if (missing)
        return {};
    if (!sealed)
        throw SecureStoreError("the secure store cannot be read");
    WipedText plain;
    unprotect(*sealed, plain);
    std::optional<StringMap> entries = readStringMapJson(plain.text);
    if (!entries)
        throw SecureStoreError("the secure store holds no object of strings");
    // Without the move the map would be copied, since *entries is an lvalue.
    return std::move(*entries);
}

std::optional<std::string> DpapiSecureStore::read(const std::string &key) const
{
    const StringMap entries = readAll();
    const auto it = entries.find(key);
    if (it == entries.end())
        return std::nullopt;
    return it->second;
}

bool DpapiSecureStore::write(const std::string &key, const std::string &value)
{
    try {
        StringMap entries = readAll();
        entries[key] = value;
        return replaceAll(entries);
    } catch (const SecureStoreError &) {
        // Writing over a store that cannot be read would throw its entries away.
        return false;
    }
}

bool DpapiSecureStore::remove(const std::string &key)
{
    try {
        StringMap entries = readAll();
        // Nothing erased means that the key was absent: that counts as success, and the file is
        // neither rewritten nor created.
        if (entries.erase(key) == 0)
            return true;
        return replaceAll(entries);
    } catch (const SecureStoreError &) {
        return false;
    }
}

bool DpapiSecureStore::replaceAll(const StringMap &entries)
{
    WipedText plain{writeStringMapJson(entries)};
    const Bytes sealed = protect(plain.text);
    const std::size_t folderEnd = _path.find_last_of(L'\\');
    // The result is not tested, because an existing folder is reported as an error too. A folder
    // that is still absent makes the write below fail.
    if (folderEnd != std::wstring::npos)
        SHCreateDirectoryExW(nullptr, _path.substr(0, folderEnd).c_str(), nullptr);
    // In the same folder, so that the move is a rename within one volume. The old store stays
    // whole until then, and a failure removes only the temporary file.
    const std::wstring temporary = _path + L".tmp";
    if (!writeWholeFile(temporary, sealed) ||
        !MoveFileExW(temporary.c_str(), _path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tamrik
