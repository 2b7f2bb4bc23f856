// The secure-storage plugin of the Windows program on a real DPAPI file, as the app's token store uses it:
// texts round-trip as UTF-8, and a file that DPAPI cannot open signs the cashier out, survives a sign-out
// and is replaced by the next sign-in.
#include "checks.h"
#include "dpapi_secure_storage.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace tamrik;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool readFails(DpapiSecureStorage &storage, const QString &key)
{
    try {
        test::await(storage.read(key));
    } catch (const SecureStorageError &) {
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::Checks checks;
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("store/secure_store.dat"));
    const QString arabicUser = QStringLiteral("{\"name\":\"أمينة الصندوق\"}");

    DpapiSecureStorage storage(QDir::toNativeSeparators(path).toStdWString());
    checks.expect("an absent key reads as none", !test::await(storage.read(QStringLiteral("tamrik_user"))));
    checks.expect("a write succeeds", test::await(storage.write(QStringLiteral("tamrik_user"), arabicUser)));
    checks.expect("Arabic text reads back unchanged",
                  test::await(storage.read(QStringLiteral("tamrik_user"))) == std::optional<QString>(arabicUser));
    checks.expect("the file holds no plain text", !fileBytes(path).contains(arabicUser.toUtf8()));

    const QByteArray unreadable("not a DPAPI blob");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(unreadable);
    }
    checks.expect("a file DPAPI cannot open is a read error", readFails(storage, QStringLiteral("tamrik_access")));
    checks.expect("a sign-out cannot remove from it", !test::await(storage.remove(QStringLiteral("tamrik_access"))));
    checks.expect("and keeps it as it was", fileBytes(path) == unreadable);
    checks.expect("the next sign-in writes",
                  test::await(storage.write(QStringLiteral("tamrik_access"), QStringLiteral("token-1"))));
    checks.expect("in a new file holding only the sign-in",
                  test::await(storage.read(QStringLiteral("tamrik_access"))) == std::optional<QString>("token-1") &&
                      !test::await(storage.read(QStringLiteral("tamrik_user"))));
    return checks.exitCode();
}
