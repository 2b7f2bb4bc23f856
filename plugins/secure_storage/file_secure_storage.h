#pragma once
// The Linux secure store: one file in the app-data folder holding the whole store as a JSON object of
// strings, sealed with libsodium's crypto_secretbox under a random per-user key. The key lives in a 0600
// file outside the app-data folder, so a copy of the app-data folder alone reveals nothing.
// Created by the runner and registered as the secure-storage plugin; tests give it temp paths.
#include "engine/secure_storage.h"

#include <QByteArray>
#include <QMap>

namespace tamrik {

class FileSecureStorage : public SecureStorage
{
    Q_OBJECT
public:
    FileSecureStorage(QString storePath, QString keyPath, QObject *parent = nullptr);
    explicit FileSecureStorage(QObject *parent = nullptr); // the default paths below
    ~FileSecureStorage() override;

    // <app-data>/secure_store.bin
    static QString defaultStorePath();
    // <XDG config home>/com.tamrik/Tamrik POS/secure_store.key (~/.config when XDG_CONFIG_HOME is unset)
    static QString defaultKeyPath();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    // Loads the store once; throws SecureStorageError when the file or the key exists but cannot be read.
    void ensureLoaded();
    // Reads the key, creating it when asked and none exists; empty when there is none.
    QByteArray loadKey(bool create);
    bool save(const QMap<QString, QString> &entries);

    QString _storePath;
    QString _keyPath;
    QByteArray _key;
    bool _loaded = false;
    QMap<QString, QString> _entries;
};

} // namespace tamrik
