#include "core/api_exception.h"
#include "core/format_error.h"
#include "service_fixture.h"
#include "services/auth_service.h"

#include <QTcpServer>

namespace tamrik {
namespace {
using test::await;

class AuthServiceTest : public test::ServiceTest
{
protected:
    std::unique_ptr<AuthService> service;
    void SetUp() override
    {
        ServiceTest::SetUp();
        service = std::make_unique<AuthService>(*api, store);
    }
    AuthService &auth() { return *service; }
};

TEST_F(AuthServiceTest, LoginTrimsOnlyTheIdentifier)
{
    const AuthResult r = await(auth().login(QStringLiteral("  cashier@tamrik.test \t"), QStringLiteral("cashier123")));
    const QJsonObject sent = last().json().object();
    EXPECT_EQ(last().path, QStringLiteral("/auth/login"));
    EXPECT_EQ(sent, (QJsonObject{{QStringLiteral("identifier"), QStringLiteral("cashier@tamrik.test")},
                                 {QStringLiteral("password"), QStringLiteral("cashier123")}}));
    EXPECT_EQ(r.user.role, QStringLiteral("cashier"));
    EXPECT_EQ(r.userJson.value(QStringLiteral("id")).toString(), r.user.id);
    EXPECT_FALSE(r.accessToken.isEmpty());
    EXPECT_FALSE(r.refreshToken.isEmpty());

    try {
        await(auth().login(QStringLiteral("cashier@tamrik.test"), QStringLiteral(" cashier123 ")));
        ADD_FAILURE() << "a padded password must be sent as typed";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    EXPECT_EQ(last().json().object().value(QStringLiteral("password")).toString(), QStringLiteral(" cashier123 "));
    EXPECT_FALSE(store.accessToken().has_value()) << "login alone keeps nothing";
}

TEST_F(AuthServiceTest, LoginAnswerOfTheWrongShapeIsAFormatError)
{
    for (const char *body : {R"({"data": [1]})", R"({"data": {"user": "u", "accessToken": "a", "refreshToken": "r"}})",
                             R"({"data": {"user": {}, "accessToken": 1, "refreshToken": "r"}})",
                             R"({"data": {"user": {}, "accessToken": "a"}})"}) {
        office.router().post(
            QStringLiteral("/auth/login"), [body](BackOfficeRequest &) { return BackOfficeReply::raw(200, body); },
            BackOfficeRouter::Access::Public);
        EXPECT_THROW(await(auth().login(QStringLiteral("x"), QStringLiteral("y"))), FormatError) << body;
    }
}

TEST_F(AuthServiceTest, PersistThenLogoutClearsEverywhere)
{
    const AuthResult r = await(auth().login(QStringLiteral("cashier@tamrik.test"), QStringLiteral("cashier123")));
    EXPECT_TRUE(await(auth().persist(r)));
    EXPECT_EQ(secure.entries.value(QStringLiteral("tamrik_access")), r.accessToken);
    EXPECT_TRUE(secure.entries.contains(QStringLiteral("tamrik_user")));
    await(auth().logout());
    EXPECT_EQ(last().method, QByteArray("POST"));
    EXPECT_EQ(last().path, QStringLiteral("/auth/logout"));
    EXPECT_EQ(last().header("Authorization"), "Bearer " + r.accessToken.toUtf8());
    EXPECT_TRUE(last().body.isEmpty());
    EXPECT_FALSE(store.accessToken().has_value());
    EXPECT_TRUE(secure.entries.isEmpty());
}

TEST_F(AuthServiceTest, LogoutClearsWhenTheServiceFailsOrCannotBeReached)
{
    store.setSession(QStringLiteral("A"), QStringLiteral("R"), std::nullopt);
    office.setFault(QStringLiteral("/auth/logout"), BackOfficeFault::withStatus(500));
    await(auth().logout());
    EXPECT_FALSE(store.accessToken().has_value());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ApiClient offline(store, QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
    AuthService offlineAuth(offline, store);
    ASSERT_TRUE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), QJsonObject{})));
    await(offlineAuth.logout());
    EXPECT_FALSE(store.accessToken().has_value());
    EXPECT_TRUE(secure.entries.isEmpty());
}

} // namespace
} // namespace tamrik
