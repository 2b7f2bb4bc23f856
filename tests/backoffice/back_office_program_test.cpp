#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kProgram = QStringLiteral(TAMRIK_BUILD_DIR "/tamrik_backoffice");

struct Program {
    QProcess process;
    ~Program()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};
} // namespace

TEST(BackOfficeProgram, PrintsItsLoopbackBaseUrlAndServesTheDemo)
{
    Program p;
    p.process.start(kProgram, {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(p.process.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.process.canReadLine(); }, 20000));
    const QString baseUrl = QString::fromUtf8(p.process.readLine()).trimmed();
    ASSERT_TRUE(baseUrl.startsWith(QStringLiteral("http://127.0.0.1:"))) << baseUrl.toStdString();
    ASSERT_TRUE(baseUrl.endsWith(QStringLiteral("/api/v1")));

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(baseUrl + QStringLiteral("/auth/login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.post(req, R"({"identifier":"cashier@tamrik.test","password":"cashier123"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().contains("accessToken"));
    reply->deleteLater();
}

TEST(BackOfficeProgram, BusyPortOrBadOptionEndsWithAMessage)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    const std::pair<QStringList, int> cases[] = {
        {{QStringLiteral("--port"), QString::number(busy.serverPort())}, 1},
        {{QStringLiteral("--port"), QStringLiteral("http")}, 2},
    };
    for (const auto &[args, code] : cases) {
        Program p;
        p.process.start(kProgram, args);
        ASSERT_TRUE(p.process.waitForFinished(20000));
        EXPECT_EQ(p.process.exitCode(), code) << args.join(u' ').toStdString();
        EXPECT_TRUE(p.process.readAllStandardError().contains("tamrik_backoffice:"));
        EXPECT_TRUE(p.process.readAllStandardOutput().isEmpty());
    }
}
