/*
 * Keeps string pairs in memory and seals the whole map into one file when an entry is written or
 * removed. Each call first goes through ensureLoaded, which checks the header, gets the key, opens
 * the box and fills _entries; once that has succeeded, later calls work from memory and do not
 * look at the file again. A change is made on a copy, passed to save, and becomes _entries only
 * when the file is written, so memory never runs ahead of the disk. Loading never creates a key;
 * only save asks loadKey for a new one.
 */
#include "file_secure_storage.h"

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/private_files.h"
#include "platform_secure_storage.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrik {
namespace {

// File layout: magic, nonce, then the secretbox of the JSON text (MAC included).
constexpr char magic[] = {'T', 'S', 'S', '1'};
constexpr qsizetype magicSize = sizeof(magic);

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads until end of file, since one read() may return fewer bytes than asked. An error gives an
// empty array, just as an empty file does, and the length check in loadKey turns both into an
// exception.
QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? QByteArray() : out;
        out.append(buf, n);
    }
}

// Loops because write() may take only part of the data: after 20 of 32 bytes, the next call starts
// at offset 20 with 12 left. An interrupted call is repeated; any other error ends with false and
// leaves the partial file to the caller.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

FileSecureStorage::FileSecureStorage(QString storePath, QString keyPath, QObject *parent)
    : SecureStorage(parent), _storePath(std::move(storePath)), _keyPath(std::move(keyPath))
{
    // sodium_init() returns 1 when the library is already set up, so a further instance is no
    // error; only a negative result is.
    if (sodium_init() < 0)
        logLine(QStringLiteral("[secure-storage] libsodium failed to initialise"));
}

FileSecureStorage::FileSecureStorage(QObject *parent) : FileSecureStorage(defaultStorePath(), defaultKeyPath(), parent)
{
}

FileSecureStorage::~FileSecureStorage()
{
    // Empty when no key was ever loaded. sodium_memzero is used because a plain memset just before
    // the memory is released may be optimised away.
    if (!_key.isEmpty())
        sodium_memzero(_key.data(), size_t(_key.size()));
}

QString FileSecureStorage::defaultStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure_store.bin");
}

QString FileSecureStorage::defaultKeyPath()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME or ~/.config, never below the app-data folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/com.tamrik/Tamrik POS/secure_store.key");
}

// Answers from _key once a key has been read or made, so later changes to the key file go unseen
// by this object. Only ENOENT counts as having no key: another error, such as refused access,
// skips the creation and reaches the throw below with its errno.
QByteArray FileSecureStorage::loadKey(bool create)
{
    if (!_key.isEmpty())
        return _key;
    const QByteArray path = QFile::encodeName(_keyPath);
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (!create)
            return {};
        const QString dir = QFileInfo(_keyPath).absolutePath();
        if (!makePrivateDir(dir))
            throw SecureStorageError("cannot create the key folder");
        // Write the key under a private temporary name, then link it into place: link() refuses an
        // existing target, so a key made meanwhile by someone else wins and a half-written key never shows.
        QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
        randombytes_buf(key.data(), size_t(key.size()));
        const QByteArray tmp = path + ".tmp." + QByteArray::number(::getpid());
        ::unlink(tmp.constData());
        // O_EXCL fails on an existing name, so the unlink above first clears a leftover from an
        // earlier process with the same id. fchmod then sets 0600 whatever the umask is, and fsync
        // puts the bytes on disk before link() gives them their final name.
        const int tfd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (tfd < 0)
            throw SecureStorageError("cannot create the key file: " + errnoText().toStdString());
        const bool written = ::fchmod(tfd, 0600) == 0 && writeAll(tfd, key) && ::fsync(tfd) == 0;
        ::close(tfd);
        const bool linked = written && ::link(tmp.constData(), path.constData()) == 0;
        // Saved at once, because the unlink below may change errno before it is compared with
        // EEXIST.
        const int linkErrno = errno;
        ::unlink(tmp.constData());
        if (linked) {
            _key = key;
            sodium_memzero(key.data(), size_t(key.size()));
            return _key;
        }
        sodium_memzero(key.data(), size_t(key.size()));
        // EEXIST means that another process linked its key first: the key made here is dropped and
        // the existing one is opened and read below.
        if (!written || linkErrno != EEXIST)
            throw SecureStorageError("cannot write the key file");
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        throw SecureStorageError("cannot open the key file: " + errnoText().toStdString());
    QByteArray key = readAll(fd);
    ::close(fd);
    // A key is exactly 32 bytes, so a file that is shorter, longer or failed to read ends here.
    if (key.size() != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key.data(), size_t(key.size()));
        // Replacing it would orphan whatever it sealed; leave it for a person to look at.
        throw SecureStorageError("the key file is damaged");
    }
    _key = key;
    sodium_memzero(key.data(), size_t(key.size()));
    return _key;
}

// A missing, a corrupt and a good file all set _loaded, so each is judged once. An exception
// leaves it false, and the next call tries again.
void FileSecureStorage::ensureLoaded()
{
    if (_loaded)
        return;
    QFile file(_storePath);
    if (!file.exists()) {
        _entries.clear();
        _loaded = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw SecureStorageError("cannot read the secure store: " + file.errorString().toStdString());
    const QByteArray sealed = file.readAll();
    file.close();

    // Anything that does not open reads as an empty store: never fall back to the bytes as plain text.
    // The file stays as it is until the next change replaces it.
    auto corrupt = [this](const QString &why) {
        logLine(QStringLiteral("[secure-storage] the store cannot be opened (%1); it reads as empty").arg(why));
        _entries.clear();
        _loaded = true;
    };
    const qsizetype headerSize = magicSize + crypto_secretbox_NONCEBYTES;
    // The smallest file accepted is 4 bytes of magic, 24 of nonce and 16 of MAC, 44 in all.
    // Testing the size first keeps memcmp and the pointers below inside the buffer, and the size
    // of plain from going negative.
    if (sealed.size() < headerSize + qsizetype(crypto_secretbox_MACBYTES) ||
        std::memcmp(sealed.constData(), magic, magicSize) != 0)
        return corrupt(QStringLiteral("not a sealed store"));
    // No key may be created here, as a new one could not open this file. A key file that exists
    // but is damaged throws instead, so that its store is not taken for empty.
    const QByteArray key = loadKey(false);
    if (key.isEmpty())
        return corrupt(QStringLiteral("its key is missing"));
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData() + magicSize);
    const auto *box = reinterpret_cast<const unsigned char *>(sealed.constData() + headerSize);
    const qsizetype boxSize = sealed.size() - headerSize;
    QByteArray plain(boxSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // A non-zero result means that the MAC does not match, through a wrong key or altered bytes;
    // plain then holds nothing usable.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), box, quint64(boxSize), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return corrupt(QStringLiteral("it does not decrypt"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(plain, &parseError);
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (!doc.isObject())
        return corrupt(QStringLiteral("not a JSON object"));
    // Filled aside and moved into _entries at the end, so a single value that is not a string
    // rejects the whole store instead of leaving part of it.
    QMap<QString, QString> entries;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return corrupt(QStringLiteral("a value is not a string"));
        entries.insert(it.key(), it.value().toString());
    }
    _entries = std::move(entries);
    _loaded = true;
}

// Takes the map to write as an argument and leaves _entries alone. Exceptions from loadKey are
// caught here, so callers see every such failure as false.
bool FileSecureStorage::save(const QMap<QString, QString> &entries)
{
    try {
        const QByteArray key = loadKey(true);
        QJsonObject object;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            object.insert(it.key(), it.value());
        QByteArray plain = QJsonDocument(object).toJson(QJsonDocument::Compact);
        // The sizes must match the way ensureLoaded cuts the file apart. One entry a with value b
        // gives the text {"a":"b"}, 9 bytes, and so a file of 4 + 24 + 16 + 9 = 53 bytes.
        QByteArray sealed(magicSize + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                          Qt::Uninitialized);
        std::memcpy(sealed.data(), magic, magicSize);
        auto *nonce = reinterpret_cast<unsigned char *>(sealed.data() + magicSize);
        // One key seals every version of the store, and using a nonce twice under the same key
        // would break the secrecy of secretbox.
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES); // fresh for every write
        // The output begins right after the nonce: first the MAC, then the encrypted text, the
        // order in which crypto_secretbox_open_easy expects them.
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()), nonce,
                              reinterpret_cast<const unsigned char *>(key.constData()));
        sodium_memzero(plain.data(), size_t(plain.size()));
        makePrivateDir(QFileInfo(_storePath).absolutePath());
        QString error;
        if (!writeFileAtomically(_storePath, sealed, {}, &error)) {
            logLine(QStringLiteral("[secure-storage] cannot write the store: %1").arg(error));
            return false;
        }
        return true;
    } catch (const SecureStorageError &e) {
        logLine(QStringLiteral("[secure-storage] cannot write the store: %1").arg(QString::fromStdString(e.what())));
        return false;
    }
}

// Unlike write and remove, this lets SecureStorageError reach the awaiting caller, so an
// unreadable store is not mistaken for an absent key. A corrupt store has loaded as empty and
// gives nullopt.
QCoro::Task<std::optional<QString>> FileSecureStorage::read(QString key)
{
    ensureLoaded();
    const auto it = _entries.constFind(key);
    if (it == _entries.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<bool> FileSecureStorage::write(QString key, QString value)
{
    try {
        ensureLoaded();
    } catch (const SecureStorageError &e) {
        // Writing over a store that exists but cannot be read would throw its entries away.
        logLine(QStringLiteral("[secure-storage] %1").arg(QString::fromStdString(e.what())));
        co_return false;
    }
    QMap<QString, QString> next = _entries;
    next.insert(key, value);
    if (!save(next))
        co_return false;
    _entries = std::move(next);
    co_return true;
}

QCoro::Task<bool> FileSecureStorage::remove(QString key)
{
    try {
        ensureLoaded();
    } catch (const SecureStorageError &e) {
        logLine(QStringLiteral("[secure-storage] %1").arg(QString::fromStdString(e.what())));
        co_return false;
    }
    // An absent key is already the wanted result, so nothing is written. After a corrupt load this
    // also leaves the old file in place.
    if (!_entries.contains(key))
        co_return true;
    QMap<QString, QString> next = _entries;
    next.remove(key);
    if (!save(next))
        co_return false;
    _entries = std::move(next);
    co_return true;
}

std::unique_ptr<SecureStorage> makePlatformSecureStorage()
{
    return std::make_unique<FileSecureStorage>();
}

} // namespace tamrik
