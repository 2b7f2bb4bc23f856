/*
 * Exercises the updater from the version feed to the start of the installer, using loopback
 * servers in place of the network. The fixture points the feed URL and the temporary directory at
 * its own objects through environment variables, and the launcher it hands to UpdateService
 * records the program instead of running it. The tests fill the servers' answers, run
 * checkForUpdate or downloadAndInstall, and then look at the result, the recorded launches and the
 * files left behind. The version, size, JSON and digest helpers are also tested on their own.
 */
#include "services/update_service.h"

#include "l10n/app_localizations.h"
#include "support/async.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

// A loopback HTTP(S) server with fixed answers per path; it records the request heads it received.
class LoopbackServer
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // When false, the header is left out and the client learns the end of the body from the
        // closing connection.
        bool contentLength = true;
        bool hang = false; // accept, read, never answer
        // Counted in Content-Length as well, so a huge size can be declared without holding it in
        // memory.
        qint64 filler = 0; // that many more bytes after the body, written as the peer takes them
    };

    // With a TLS configuration the server is a QSslServer, which is a QTcpServer too, so the rest
    // of the class treats both alike. The configuration is copied, and the pointer is not kept.
    explicit LoopbackServer(const QSslConfiguration *tls = nullptr)
    {
        if (tls) {
            auto *ssl = new QSslServer;
            ssl->setSslConfiguration(*tls);
            _server.reset(ssl);
        } else {
            _server = std::make_unique<QTcpServer>();
        }
        QObject::connect(_server.get(), &QTcpServer::pendingConnectionAvailable, [this] { accept(); });
        // Port 0 lets the system pick a free port, which url() then reads back.
        EXPECT_TRUE(_server->listen(QHostAddress::LocalHost, 0));
        _scheme = tls ? QStringLiteral("https") : QStringLiteral("http");
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(_scheme).arg(_server->serverPort()).arg(path);
    }
    // Keyed by the path as it stands in the request line. A path without an entry is answered with
    // 404.
    std::map<QString, Answer> answers;
    QList<QByteArray> requests;
    // Bytes of filler handed to the socket for the latest answer; it restarts at 0 with each one.
    qint64 fillerSent = 0;

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = _server->nextPendingConnection()) {
            // Each connection has its own buffer, shared with the lambda, because a request head
            // can arrive in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                // Cleared so that later bytes on this connection do not match the same head again
                // and trigger a second answer.
                buffer->clear();
                requests.append(head);
                // For "GET /setup.exe HTTP/1.1" the second word is the path; value(1) gives an
                // empty array when there is none.
                const QString path = QString::fromLatin1(head.split(' ').value(1));
                const auto it = answers.find(path);
                const Answer answer = it != answers.end() ? it->second : Answer{404, "missing"};
                if (answer.hang)
                    return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
                if (answer.contentLength)
                    out += "Content-Length: " + QByteArray::number(answer.body.size() + answer.filler) + "\r\n";
                out += "\r\n" + answer.body;
                socket->write(out);
                fillerSent = 0;
                // Writes pieces of up to 64 KiB while less than 256 KiB is waiting in the socket,
                // then returns until bytesWritten calls it again. A peer that stops reading
                // therefore also stops the filler. Without filler the loop is skipped and the
                // connection is closed at once; disconnectFromHost still sends what has been
                // written.
                const auto pump = [this, socket, total = answer.filler] {
                    while (fillerSent < total && socket->bytesToWrite() < 256 * 1024) {
                        const QByteArray piece(int(std::min<qint64>(64 * 1024, total - fillerSent)), 'x');
                        socket->write(piece);
                        fillerSent += piece.size();
                    }
                    if (fillerSent == total)
                        socket->disconnectFromHost();
                };
                QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
                // The first call is made by hand, as bytesWritten only follows an earlier write.
                pump();
            });
            // The server would otherwise keep the socket as its child until its own end.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    std::unique_ptr<QTcpServer> _server;
    QString _scheme;
};

// A certificate for 127.0.0.1 made for this run; trusted only through the default configuration.
const QSslConfiguration &serverTls()
{
    // Static, so the key and certificate files last as long as the process.
    static QTemporaryDir dir;
    // The initialiser runs once, on first use: openssl is started a single time and later calls
    // return the same configuration.
    static QSslConfiguration config = [] {
        const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        // The result is not looked at here; if openssl is missing or fails, opening the files
        // below reports it.
        openssl.waitForFinished(60000);
        QFile certFile(cert), keyFile(key);
        EXPECT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) << "openssl failed";
        const QSslCertificate certificate(certFile.readAll());
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(certificate);
        server.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslConfiguration client = QSslConfiguration::defaultConfiguration();
        client.addCaCertificate(certificate);
        // Changes the process-wide default, so it has to happen before a client connects. The
        // server's configuration was copied earlier and does not include the extra CA.
        QSslConfiguration::setDefaultConfiguration(client);
        return server;
    }();
    return config;
}

// Gives the same bytes on each run: 7, 38, 69 and so on, with index 8 giving 255 % 251 = 4. The
// pattern repeats every 251 bytes, which does not divide a power of two, so a chunk written at the
// wrong offset would change the content.
QByteArray installerBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) % 251);
    return bytes;
}

// The reference digest, computed in one go from memory to compare with the updater's own.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// QCoro's waitFor never returns from a task that throws; catch inside the awaited task instead.
std::optional<QString> refusalOf(QCoro::Task<bool> &&task)
{
    // Stays empty when the task ends without an UpdateError, so comparing it with a text also
    // proves that the refusal happened.
    std::optional<QString> text;
    // The task and the output are parameters, which live in the coroutine's frame, and not
    // captures of the temporary lambda.
    test::await([](QCoro::Task<bool> t, std::optional<QString> &out) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const UpdateError &e) {
            out = e.toString();
        }
    }(std::move(task), text));
    return text;
}

// One call of the launcher, as the fixture records it.
struct Launch {
    QString program;
    QStringList arguments;
};

// Redirects process-wide state for each test and puts it back afterwards: the temporary directory,
// the feed URL and the global localizations. The servers are members, so they already listen when
// SetUp asks for a URL.
class UpdateServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        savedTmp = qgetenv("TMPDIR");
        // On Unix Qt takes its temporary path from TMPDIR, so the installer lands in a directory
        // of this test's own, where leftovers can be counted.
        qputenv("TMPDIR", tmp.path().toUtf8());
        qputenv("TAMRIK_UPDATE_FEED_URL", feed.url(QStringLiteral("/downloads/latest.json")).toUtf8());
        savedL10n = globalLocalizations;
        // With no localizations set, the error texts come out in Arabic, which is what most
        // refusal cases expect.
        globalLocalizations = nullptr;
    }
    void TearDown() override
    {
        qputenv("TMPDIR", savedTmp);
        qunsetenv("TAMRIK_UPDATE_FEED_URL");
        globalLocalizations = savedL10n;
    }

    // The launcher returns true as if the installer had started. It captures this, so the service
    // must not outlive the fixture.
    UpdateService service(UpdateTimeouts timeouts = {})
    {
        return UpdateService(
            [this](const QString &program, const QStringList &arguments) {
                launches.append({program, arguments});
                return true;
            },
            timeouts);
    }
    void offer(const QString &version, const QString &url, const QString &sha = QStringLiteral("ab"))
    {
        feed.answers[QStringLiteral("/downloads/latest.json")] = {
            200,
            QStringLiteral(R"({"version":"%1","url":"%2","sha256":"%3","notes":"n"})").arg(version, url, sha).toUtf8()};
    }
    // Skips the feed: it publishes the bytes under /setup.exe and returns matching update data.
    // The digest is passed separately from the bytes so that a test can make them disagree. Each
    // call overwrites the whole answer for that path.
    UpdateInfo infoFor(const QString &version, const QByteArray &served, const QString &sha)
    {
        files.answers[QStringLiteral("/setup.exe")] = {200, served};
        return UpdateInfo{version, files.url(QStringLiteral("/setup.exe")), {}, false, sha};
    }
    // QDir::System is included because Qt lists broken symbolic links under it, and Hidden catches
    // files whose name begins with a dot.
    QStringList leftovers() const { return QDir(tmp.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }

    QTemporaryDir tmp;
    QByteArray savedTmp;
    const AppLocalizations *savedL10n = nullptr;
    LoopbackServer feed;
    // Building this member calls serverTls(), so the certificate is trusted before a test makes
    // its first request.
    LoopbackServer files{&serverTls()};
    QList<Launch> launches;
};

// Version, URL and digest are trimmed and the digest is put in lower case, but the notes keep
// their spaces. Only a JSON true makes an update mandatory; "true", 1 and a missing key do not. A
// numeric version 2 is read as "2".
TEST(UpdateInfo, FromJsonTrimsLowersAndWantsRealTrue)
{
    const UpdateInfo info = UpdateInfo::fromJson(QJsonDocument::fromJson(R"({"version":" 1.1.0 ",
        "url":" https://x/s.exe ","notes":" keep \n","mandatory":true,"sha256":"  ABCdef  "})")
                                                     .object());
    EXPECT_EQ(info, (UpdateInfo{QStringLiteral("1.1.0"), QStringLiteral("https://x/s.exe"), QStringLiteral(" keep \n"),
                                true, QStringLiteral("abcdef")}));
    for (const char *json : {R"({"mandatory":"true"})", R"({"mandatory":1})", R"({})"})
        EXPECT_FALSE(UpdateInfo::fromJson(QJsonDocument::fromJson(json).object()).mandatory) << json;
    EXPECT_EQ(UpdateInfo::fromJson(QJsonDocument::fromJson(R"({"version":2})").object()).version, QStringLiteral("2"));
}

TEST(UpdateVersion, PartsCompareAsNumbers)
{
    // The text from the plus sign on is cut off. In "v1..x3" the letters are dropped and the empty
    // part counts as 0, which gives 1, 0, 3.
    EXPECT_EQ(UpdateService::_parts(QStringLiteral("1.0.10+build.7")), (QList<qint64>{1, 0, 10}));
    EXPECT_EQ(UpdateService::_parts(QStringLiteral("v1..x3")), (QList<qint64>{1, 0, 3}));
    for (const char *v : {"1.0.10", "1.1", "1.0.9.1", "2.0", "1.0.009.1", "99999999999999999999.0"})
        EXPECT_TRUE(UpdateService::_isNewer(QString::fromLatin1(v))) << v;
    for (const char *v : {"1.0.9", "1.0.9.0", "1.0.8", "1.0.09", "0.9.99"})
        EXPECT_FALSE(UpdateService::_isNewer(QString::fromLatin1(v))) << v;
}

// The limits are 1 KiB and 300 MiB (300 x 1024 x 1024 = 314572800), both allowed themselves.
TEST(UpdateVersion, SizeLimitsIncludeBothEnds)
{
    EXPECT_FALSE(UpdateService::isAcceptableSize(1023));
    EXPECT_TRUE(UpdateService::isAcceptableSize(1024));
    EXPECT_TRUE(UpdateService::isAcceptableSize(314'572'800));
    EXPECT_FALSE(UpdateService::isAcceptableSize(314'572'801));
}

// An offer needs status 200, a JSON object, an https URL in either case and a newer version that
// is well formed. A single part, five parts, a leading V and a "-beta" suffix are all refused. The
// second case has no digest and is still offered; its absence is only refused at download time.
TEST_F(UpdateServiceTest, CheckOffersOnlyValidNewerHttpsVersions)
{
    const struct {
        QByteArray body;
        int status;
        bool offered;
    } cases[] = {
        {R"({"version":"1.0.10","url":"https://a/s.exe","sha256":"x"})", 200, true},
        {R"({"version":"1.1","url":"HTTPS://A/S.EXE"})", 200, true},
        {R"({"version":"1.0.09","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"1.0.9","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"1.1.0","url":"http://a/s.exe"})", 200, false},
        {R"({"version":"1.1.0","url":""})", 200, false},
        {R"({"version":"1.1.0","url":"https://a/s.exe"})", 500, false},
        {R"([{"version":"1.1.0","url":"https://a/s.exe"}])", 200, false},
        {"not json", 200, false},
        {R"({"version":"2","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"V1.2.0","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"1.2.3.4.5","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"1.2-beta","url":"https://a/s.exe"})", 200, false},
        {R"({"version":"1.2\n","url":"https://a/s.exe"})", 200, true}, // trimmed first
    };
    for (const auto &c : cases) {
        feed.answers[QStringLiteral("/downloads/latest.json")] = {c.status, c.body};
        // A new service for each case, so nothing carries over from the one before.
        UpdateService updates = service();
        const std::optional<UpdateInfo> info = test::await(updates.checkForUpdate());
        EXPECT_EQ(info.has_value(), c.offered) << c.body.constData();
    }
    ASSERT_FALSE(feed.requests.isEmpty());
    // Lower-cased because header names are case-insensitive.
    const QByteArray head = feed.requests.first().toLower();
    EXPECT_TRUE(head.startsWith("get /downloads/latest.json "));
    EXPECT_TRUE(head.contains("\r\ncache-control: no-cache"));
    EXPECT_FALSE(head.contains("authorization"));
}

TEST_F(UpdateServiceTest, SilentFeedGivesNoneAfterTheCheckTimeout)
{
    // The server reads the request and stays silent. The 5 s connect and receive limits are far
    // longer than the 150 ms check limit, so it is the overall limit that ends the wait. The one
    // logged request shows that there is no retry.
    feed.answers[QStringLiteral("/downloads/latest.json")] = {200, {}, true, true};
    UpdateService updates = service({.connect = 5s, .receive = 5s, .check = 150ms});
    EXPECT_FALSE(test::await(updates.checkForUpdate()));
    EXPECT_EQ(feed.requests.size(), 1);
}

// The whole path: feed, download, digest check, launch. The feed gives the digest in upper case
// with spaces around it, so the comparison only succeeds because fromJson normalises it.
TEST_F(UpdateServiceTest, VerifiedInstallerIsStartedWithTheSilentSwitches)
{
    const QByteArray installer = installerBytes(1024);
    files.answers[QStringLiteral("/setup-1.1.0.exe")] = {200, installer};
    offer(QStringLiteral("1.1.0"), files.url(QStringLiteral("/setup-1.1.0.exe")),
          QStringLiteral("  ") + sha256Hex(installer).toUpper() + QStringLiteral(" "));

    UpdateService updates = service();
    const std::optional<UpdateInfo> info = test::await(updates.checkForUpdate());
    ASSERT_TRUE(info);
    QList<double> progress;
    EXPECT_TRUE(test::await(updates.downloadAndInstall(*info, [&](double f) { progress.append(f); })));

    const QString expected = QDir(tmp.path()).filePath(QStringLiteral("TamrikPOS-Setup-1.1.0.exe"));
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].program, expected);
    EXPECT_EQ(launches[0].arguments, (QStringList{QStringLiteral("/SILENT"), QStringLiteral("/NORESTART")}));
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);
    ASSERT_FALSE(progress.isEmpty());
    // Progress is a fraction that does not go backwards and ends at exactly 1.
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(UpdateServiceTest, UnknownLengthGivesNoProgressButCompletes)
{
    const QByteArray installer = installerBytes(200 * 1024);
    UpdateInfo info = infoFor(QStringLiteral("1.2.0"), installer, sha256Hex(installer));
    // Set after infoFor, which replaces the whole answer. Without a total there is no fraction to
    // report, so the callback must stay silent.
    files.answers[QStringLiteral("/setup.exe")].contentLength = false;
    int calls = 0;
    UpdateService updates = service();
    EXPECT_TRUE(test::await(updates.downloadAndInstall(info, [&](double) { ++calls; })));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(launches.size(), 1);
    EXPECT_EQ(QFileInfo(UpdateService::installerPath(QStringLiteral("1.2.0"))).size(), installer.size());
}

// Each case must give its own text, launch nothing and leave the temporary directory empty.
TEST_F(UpdateServiceTest, RefusalsCarryTheirTextAndLeaveNoFile)
{
    const QByteArray good = installerBytes(1024);
    QByteArray tampered = good;
    // Flips one bit and keeps the length, so the size check passes and only the digest can tell
    // the difference.
    tampered[500] = char(tampered[500] ^ 1);
    // With English localizations the tampered file and the missing digest share this one general
    // text.
    const QString generic = QStringLiteral("Exception: Couldn't download the update file");
    const struct {
        const char *name;
        QString version;
        QByteArray served;
        QString sha;
        bool english;
        QString expected;
        // False where the refusal comes before the download: a missing digest or a malformed
        // version stops it without a request. The "too small" case has a correct digest for its
        // 1023 bytes, so size alone is the reason there.
        bool requestSent;
    } cases[] = {
        {"no digest", QStringLiteral("1.1.0"), good, QString(), false,
         QStringLiteral("Exception: التحديث غير موقّع ببصمة تحقق (sha256) — أُلغي لحمايتك"), false},
        {"bad version", QStringLiteral("1.1.0/../x"), good, sha256Hex(good), false,
         QStringLiteral("Exception: رقم إصدار غير صالح في البيان"), false},
        {"too small", QStringLiteral("1.1.0"), good.left(1023), sha256Hex(good.left(1023)), false,
         QStringLiteral("Exception: تعذّر تنزيل ملف التحديث"), true},
        {"tampered", QStringLiteral("1.1.0"), tampered, sha256Hex(good), false,
         QStringLiteral("Exception: فشل التحقق من سلامة ملف التحديث (بصمة غير مطابقة)"), true},
        {"tampered, English", QStringLiteral("1.1.0"), tampered, sha256Hex(good), true, generic, true},
        {"no digest, English", QStringLiteral("1.1.0"), good, QString(), true, generic, false},
    };
    for (const auto &c : cases) {
        const UpdateInfo info = infoFor(c.version, c.served, c.sha);
        // The server is shared by the cases, so earlier requests would otherwise count for this
        // one.
        files.requests.clear();
        globalLocalizations = c.english ? &lookupAppLocalizations(QStringLiteral("en")) : nullptr;
        UpdateService updates = service();
        EXPECT_EQ(refusalOf(updates.downloadAndInstall(info)), c.expected) << c.name;
        EXPECT_EQ(!files.requests.isEmpty(), c.requestSent) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << ": " << leftovers().join(',').toStdString();
    }
    EXPECT_TRUE(launches.isEmpty());
}

TEST_F(UpdateServiceTest, ADeclaredSizeOverTheLimitIsRefusedBeforeItIsRead)
{
    // 400 MiB is over the 300 MiB limit, and Content-Length announces it before the body arrives.
    constexpr qint64 size = 400LL * 1024 * 1024;
    feed.answers[QStringLiteral("/setup.exe")] = {200, {}, true, false, size};
    const UpdateInfo info{
        QStringLiteral("1.2.0"), feed.url(QStringLiteral("/setup.exe")), {}, false, QStringLiteral("ab")};
    UpdateService updates = service();
    EXPECT_EQ(refusalOf(updates.downloadAndInstall(info)), QStringLiteral("Exception: تعذّر تنزيل ملف التحديث"));
    // Some filler is written before the client hangs up, so the bound is not zero but a sixteenth
    // of the size, 25 MiB.
    EXPECT_LT(feed.fillerSent, size / 16) << "the download went on";
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(launches.isEmpty());
}

TEST_F(UpdateServiceTest, FailedDownloadIsReportedAndRemoved)
{
    UpdateInfo info = infoFor(QStringLiteral("1.1.0"), "gone", QStringLiteral("ab"));
    // infoFor sets status 200, so the 404 has to be put in afterwards.
    files.answers[QStringLiteral("/setup.exe")].status = 404;
    UpdateService updates = service();
    EXPECT_EQ(refusalOf(updates.downloadAndInstall(info)), QStringLiteral("Exception: تعذّر تنزيل ملف التحديث"));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(launches.isEmpty());
}

// A symbolic link waits at the path where the installer will be written. Following it would
// overwrite the file it points to, so the update must put a regular file in its place and leave
// the other one as it was.
TEST_F(UpdateServiceTest, PlantedLinkAtTheTargetIsReplacedNotFollowed)
{
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    {
        // The inner block closes the file, so its content is on disk before the link is made.
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const QString target = UpdateService::installerPath(QStringLiteral("1.1.0"));
    ASSERT_TRUE(QFile::link(victim, target));

    const QByteArray installer = installerBytes(4096);
    UpdateService updates = service();
    EXPECT_TRUE(
        test::await(updates.downloadAndInstall(infoFor(QStringLiteral("1.1.0"), installer, sha256Hex(installer)))));

    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
    // The path now holds a regular file, and its size below is the installer's and not that of the
    // linked file.
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(QFileInfo(target).size(), installer.size());
}

TEST(UpdateHash, FileDigestIsLowerCaseHex)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = installerBytes(3 * 1024 * 1024 + 5); // spans several read chunks
    f.write(bytes);
    // Closed first, so that buffered bytes are written out before the digest is taken.
    f.close();
    EXPECT_EQ(test::await(UpdateService::_fileSha256(path)), sha256Hex(bytes));
    // A file that cannot be opened gives an empty string and no exception.
    EXPECT_EQ(test::await(UpdateService::_fileSha256(dir.filePath(QStringLiteral("missing")))), QString());
}

} // namespace
} // namespace tamrik
