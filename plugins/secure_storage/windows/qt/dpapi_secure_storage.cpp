#include "dpapi_secure_storage.h"

#include "engine/file_writes.h"
#include "engine/log.h"
#include "platform_secure_storage.h"

namespace tamrik {

DpapiSecureStorage::DpapiSecureStorage(std::wstring path, QObject *parent)
    : SecureStorage(parent), _store(std::move(path))
{
}

bool DpapiSecureStorage::isReadable() const
{
    try {
        _store.readAll();
        return true;
    } catch (const SecureStoreError &) {
        return false;
    }
}

QCoro::Task<std::optional<QString>> DpapiSecureStorage::read(QString key)
{
    std::optional<std::string> value;
    try {
        value = _store.read(key.toStdString());
    } catch (const SecureStoreError &e) {
        throw SecureStorageError(e.what());
    }
    if (!value)
        co_return std::nullopt;
    co_return QString::fromStdString(*value);
}

QCoro::Task<bool> DpapiSecureStorage::write(QString key, QString value)
{
    const std::string utf8Key = key.toStdString();
    const std::string utf8Value = value.toStdString();
    // The store's file is replaced through a temporary one: the program's hard end waits for it.
    const FileWrite fileWrite;
    if (!fileWrite.allowed())
        co_return false;
    if (_store.write(utf8Key, utf8Value))
        co_return true;
    // Only a sign-in writes while the store cannot be opened: its entries are lost already, and the new
    // sign-in takes the file's place.
    if (isReadable())
        co_return false;
    logLine(QStringLiteral("[secure-storage] replacing a store that cannot be opened"));
    co_return _store.replaceAll({{utf8Key, utf8Value}});
}

QCoro::Task<bool> DpapiSecureStorage::remove(QString key)
{
    const FileWrite fileWrite;
    if (!fileWrite.allowed())
        co_return false;
    co_return _store.remove(key.toStdString());
}

std::unique_ptr<SecureStorage> makePlatformSecureStorage()
{
    return std::make_unique<DpapiSecureStorage>();
}

} // namespace tamrik
