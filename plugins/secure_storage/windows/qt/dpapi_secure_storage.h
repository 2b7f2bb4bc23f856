#pragma once
// The secure-storage plugin on Windows: SecureStorage over the DPAPI store, texts carried as UTF-8. A store
// that DPAPI cannot open reads as an error (the cashier is signed out) and is kept until the next sign-in
// writes a new one in its place.
#include "dpapi_secure_store.h"
#include "engine/secure_storage.h"

namespace tamrik {

class DpapiSecureStorage : public SecureStorage
{
    Q_OBJECT
public:
    explicit DpapiSecureStorage(std::wstring path = DpapiSecureStore::defaultPath(), QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    bool isReadable() const;

    DpapiSecureStore _store;
};

} // namespace tamrik
