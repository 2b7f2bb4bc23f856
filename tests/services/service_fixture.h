/*
 * Gives service tests a running back office, an ApiClient pointed at it and a token store to sign
 * in with. A derived fixture calls SetUp, then signIn, and builds its service on *api. Tests can
 * replace single answers and read the request log, and expectWire checks one operation against an
 * expected request.
 */
#pragma once
// The facades' tests run against the real test back office on loopback with a signed-in cashier.
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "support/fake_secure_storage.h"
#include "support/async.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik::test {

class ServiceTest : public ::testing::Test
{
protected:
    TestBackOffice office{TestBackOffice::Seed::Demo};
    // Declaration order is construction order: prefs needs dir, and store holds on to both secure
    // and prefs.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    FakeSecureStorage secure;
    TokenStore store{secure, prefs};
    // Created in SetUp, because the base URL is taken after the server has started.
    std::unique_ptr<ApiClient> api;

    void SetUp() override
    {
        ASSERT_TRUE(office.start());
        api = std::make_unique<ApiClient>(store, office.baseUrl());
    }

    // Takes the tokens from the server object directly, so no login request shows up in the log.
    void signIn()
    {
        const TestBackOffice::Tokens t = office.issueTokens(QStringLiteral("user-cashier"));
        store.setSession(t.accessToken, t.refreshToken, std::nullopt);
    }

    // Replaces a route's answer for one case.
    void answer(const QByteArray &method, const QString &path, int status, const QByteArray &body)
    {
        office.router().add(method, path,
                            [status, body](BackOfficeRequest &) { return BackOfficeReply::raw(status, body); });
    }

    // Needs at least one logged request; QList::last() must not be called on an empty list.
    LoggedRequest last() const { return office.requests().last(); }
};

// One row of a facade's table: what the operation must put on the wire.
struct WireRow {
    const char *name;
    std::function<void()> run;
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    std::optional<QJsonObject> body; // none: no body at all
};

// Notes the log's length, runs the operation and checks the entry at that index, the first new
// request. Later requests of the same operation are not compared. The ASSERT leaves only this
// function, so the calling test goes on.
inline void expectWire(const TestBackOffice &office, const WireRow &row)
{
    const qsizetype before = office.requests().size();
    row.run();
    const QList<LoggedRequest> log = office.requests();
    ASSERT_GT(log.size(), before) << row.name << ": no request";
    const LoggedRequest &r = log.at(before);
    EXPECT_EQ(r.method, row.method) << row.name;
    EXPECT_EQ(r.path, row.path) << row.name;
    // Sorted copies make the order of the query parameters irrelevant.
    QList<QPair<QString, QString>> got = r.query, want = row.query;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << row.name;
    if (row.body)
        EXPECT_EQ(r.json().object(), *row.body) << row.name << ": " << r.body.constData();
    else
        EXPECT_TRUE(r.body.isEmpty()) << row.name << ": " << r.body.constData();
}

} // namespace tamrik::test
