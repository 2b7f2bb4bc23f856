// The service client behind a loopback TLS front with each certificate it must refuse: nothing reaches
// the service, one log line says why, and the cashier reads that the connection is not secure, in either
// language. A trusted certificate on the same front reaches the service. The certificates are made here,
// with keys that live only as long as the test.
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/network_exception.h"
#include "core/preferences.h"
#include "support/async.h"
#include "support/fake_secure_storage.h"
#include "support/log_capture.h"
#include "support/pos_controller_fixture.h"
#include "tls_front.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// Two seconds each is ample on loopback, and a connection that hangs fails soon instead of
// stalling the run.
constexpr ApiTimeouts kTimeouts{2000ms, 2000ms, 2000ms};

// Test-only certificates for 127.0.0.1: signed by a CA the client trusts, or not.
class Certificates
{
public:
    // The two CAs and leaf.key come first, because signed_ reads them. The && chain stops at the
    // first failing command, so ok is true only when every file was made. Each refused certificate
    // departs from the trusted one in one respect: its dates, its name, its issuer, or being
    // signed by its own key.
    Certificates()
    {
        ok = run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Tamrik Test CA"}) &&
             run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  "stranger.key", "-out", "stranger.pem", "-days", "2", "-subj", "/CN=Stranger CA"}) &&
             run({"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", "leaf.key"}) &&
             signed_("trusted", "127.0.0.1", "IP:127.0.0.1", "ca", "2") &&
             signed_("expired", "127.0.0.1", "IP:127.0.0.1", "ca", "-1") &&
             signed_("wrongName", "till.example", "DNS:till.example", "ca", "2") &&
             signed_("untrusted", "127.0.0.1", "IP:127.0.0.1", "stranger", "2") &&
             run({"req", "-x509", "-key", "leaf.key", "-out", "selfSigned.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                  "-addext", "subjectAltName=IP:127.0.0.1"});
    }
    // A missing or unreadable file gives an empty list, and value(0) then returns a null
    // certificate instead of reading past the end.
    QSslCertificate certificate(const QString &name) const
    {
        return QSslCertificate::fromPath(_dir.filePath(name + QStringLiteral(".pem"))).value(0);
    }
    // All the served certificates are made for leaf.key, so this one key fits whichever of them a
    // front presents.
    QSslKey key() const
    {
        QFile file(_dir.filePath(QStringLiteral("leaf.key")));
        file.open(QIODevice::ReadOnly);
        return QSslKey(file.readAll(), QSsl::Ec);
    }

    bool ok = false;

private:
    // Runs in the temporary folder, so the arguments can use bare file names. If openssl is not
    // installed, waitForFinished returns false and so does this.
    bool run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(_dir.path());
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }
    // Makes a request with leaf.key, then has the issuer sign it: "expired" leaves expired.ext,
    // expired.csr and expired.pem. A days value of -1 puts the end of validity before its start.
    bool signed_(const char *name, const char *commonName, const char *altName, const char *issuer, const char *days)
    {
        const QString n = QString::fromLatin1(name);
        QFile extensions(_dir.filePath(n + QStringLiteral(".ext")));
        extensions.open(QIODevice::WriteOnly);
        // The alternative name goes through a file because openssl x509 -req does not copy
        // extensions from the request by default. An address needs an IP: entry, since a client
        // checks it against those and not against DNS: names.
        extensions.write(QByteArray("subjectAltName=") + altName + "\n");
        // Closed before openssl starts, so that the text is flushed to disk.
        extensions.close();
        const QString ca = QString::fromLatin1(issuer);
        return run({"req", "-new", "-key", "leaf.key", "-out", n + ".csr", "-subj",
                    QStringLiteral("/CN=") + commonName}) &&
               run({"x509", "-req", "-in", n + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
                    "-out", n + ".pem", "-days", days, "-extfile", n + ".ext"});
    }

    // Deletes the folder with the object, and the private keys with it.
    QTemporaryDir _dir;
};

// The certificates are made once per suite, as each takes several openssl runs, while the service,
// the settings and the token store are new for every test. The derived suite below runs the same
// suite setup again, so the teardown leaves the static pointers null for it.
class TlsRefusalTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        certificates = new Certificates;
        // On failure this returns with saved still null, which is why the teardown tests it before
        // restoring.
        ASSERT_TRUE(certificates->ok);
        saved = new QSslConfiguration(QSslConfiguration::defaultConfiguration());
        QSslConfiguration trusting = *saved;
        // Adds to the CAs already trusted. The stranger CA is deliberately left out: that alone
        // makes "untrusted" untrusted.
        trusting.addCaCertificate(certificates->certificate(QStringLiteral("ca")));
        // The default configuration is process-wide and is taken up by sockets created later, so
        // it has to be set before any client connects and restored at the end.
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    static void TearDownTestSuite()
    {
        if (saved)
            QSslConfiguration::setDefaultConfiguration(*saved);
        delete saved;
        delete certificates;
        saved = nullptr;
        certificates = nullptr;
    }
    void SetUp() override
    {
        // The service must be listening before front() is called, which asks it for its port.
        ASSERT_TRUE(office.start());
        // A public route, so a ping needs no sign-in and the empty token store cannot be the cause
        // of a failure.
        office.router().get(
            QStringLiteral("/t/ping"), [](BackOfficeRequest &) { return BackOfficeReply::raw(200, R"({"data": 1})"); },
            BackOfficeRouter::Access::Public);
    }
    std::unique_ptr<test::TlsFront> front(const char *certificate)
    {
        return std::make_unique<test::TlsFront>(certificates->certificate(QString::fromLatin1(certificate)),
                                                certificates->key(), office.port());
    }
    // The client lives in the coroutine's frame and so lasts until the answer arrives. The front
    // is held by reference: the caller has to keep it until the task is done. A new client per
    // ping also means a new connection.
    QCoro::Task<QJsonValue> ping(const test::TlsFront &front)
    {
        ApiClient api(store, front.baseUrl(), kTimeouts);
        co_return co_await api.getData(QStringLiteral("/t/ping"));
    }

    static inline Certificates *certificates = nullptr;
    static inline QSslConfiguration *saved = nullptr;
    TestBackOffice office{TestBackOffice::Seed::Empty};
    QTemporaryDir dir;
    // Order matters from here on: the settings need the folder's path, and the store refers to
    // both the secure storage and the settings, so it is built last and destroyed first.
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    test::FakeSecureStorage secure;
    TokenStore store{secure, prefs};
};

TEST_F(TlsRefusalTest, ATrustedCertificateReachesTheService)
{
    // The control for the refusals below: it shows that the front and the route work, so that a
    // zero there is due to the certificate.
    const auto trusted = front("trusted");
    EXPECT_EQ(test::await(ping(*trusted)), QJsonValue(1));
    EXPECT_EQ(office.requests().size(), 1);
    EXPECT_EQ(trusted->handshakes, 1);
}

struct RefusedCase {
    const char *certificate;
    const char *reason; // in the log line
    // Lets a failed test print the certificate's name instead of the bytes of the struct.
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.certificate; }
};

class TlsRefusedTest : public TlsRefusalTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(TlsRefusedTest, NothingReachesTheServiceAndTheCashierReadsWhy)
{
    // One front serves both languages, so the zero handshakes checked at the end cover both
    // attempts.
    const auto refusing = front(GetParam().certificate);
    const std::pair<const char *, QString> languages[] = {
        {"ar", QStringLiteral("الاتصال بالخادم غير آمن")},
        {"en", QStringLiteral("The connection to the server is not secure")},
    };
    for (const auto &[language, text] : languages) {
        test::LanguageScope scope(QString::fromLatin1(language));
        // New for each language, so the count of one line applies to a single attempt.
        test::LogCapture log;
        // Stays empty if the ping succeeds, and the comparison below then fails.
        QString shown;
        try {
            test::await(ping(*refusing));
        } catch (const NetworkException &e) {
            shown = e.message();
        }
        EXPECT_EQ(shown.toStdString(), text.toStdString()) << language;
        // Stops here when there is no line, as front() on an empty list is undefined.
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
        const QString line = log.lines().front();
        EXPECT_TRUE(line.startsWith(QStringLiteral("[API] TLS refused by 127.0.0.1:%1: ").arg(refusing->serverPort())))
            << line.toStdString();
        // The reasons are fragments compared without regard to case, so the full wording around
        // them may vary.
        EXPECT_TRUE(line.contains(QString::fromLatin1(GetParam().reason), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("(subject: "))) << line.toStdString();
        // The line names the certificate's subject but must not carry the certificate itself,
        // whose PEM text would start with BEGIN.
        EXPECT_FALSE(line.contains(QStringLiteral("BEGIN"))) << line.toStdString();
    }
    EXPECT_TRUE(office.requests().isEmpty());
    // A client that refuses the certificate breaks off before the handshake completes, so the
    // front never opens its connection to the service.
    EXPECT_EQ(refusing->handshakes, 0);
}

// The last argument names each test after its certificate. Such names must be unique and may not
// contain spaces or hyphens, hence selfSigned here beside "self-signed" for the log.
INSTANTIATE_TEST_SUITE_P(Certificates, TlsRefusedTest,
                         ::testing::Values(RefusedCase{"selfSigned", "self-signed"}, RefusedCase{"expired", "expired"},
                                           RefusedCase{"wrongName", "host name"}, RefusedCase{"untrusted", "issuer"}),
                         [](const auto &info) { return std::string(info.param.certificate); });

} // namespace
} // namespace tamrik
