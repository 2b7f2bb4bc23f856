/*
 * Runs TemplateCache against a test back office and a real folder, checking both what it returns
 * and what it leaves on disk. A sync asks for the version first and fetches the pair of templates
 * only when that differs from version.txt. Each test sets the starting files with put and the
 * service's answer with serve or a fault, then awaits sync. The request counts show whether the
 * cached pair was judged current.
 */
#include "printing/template_cache.h"

#include "services/service_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class TemplateCacheTest : public ServiceTest
{
protected:
    QString dir = TemplateCache::defaultDir();

    void SetUp() override
    {
        ServiceTest::SetUp();
        // The folder is the cache's default one and outlasts a test, so files of an earlier test
        // would otherwise pass for cached templates.
        QDir(dir).removeRecursively();
        signIn();
    }
    // Puts the version into a copy of the pair, so the version and the templates come from one
    // document and a test changes both in one call.
    void serve(const QJsonValue &version, const QJsonObject &pair)
    {
        QJsonObject doc = pair;
        doc.insert(QStringLiteral("version"), version);
        office.setDocument(QString(TestBackOffice::kPrintTemplatesDoc), doc);
    }
    void put(const QString &name, const QByteArray &bytes)
    {
        // SetUp removed the folder, so it has to be made again before a file can be opened in it.
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &name)
    {
        QFile f(QDir(dir).filePath(name));
        // The marker tells a file that isn't there from an empty one, which would read as an empty
        // array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Counts fetches of the pair alone; version requests go to a longer path and are not included.
    int pairRequests() const { return office.requestCount("GET", QStringLiteral("/print/templates")); }
    static QJsonObject bothTemplates()
    {
        return {{QStringLiteral("tax_html"), QStringLiteral("<p>ضريبية</p>")},
                {QStringLiteral("normal_html"), QStringLiteral("<p>normal</p>")}};
    }
};

TEST_F(TemplateCacheTest, OfflineFirstStartWritesNothing)
{
    office.setFault(QStringLiteral("/print/templates/version"), BackOfficeFault::dropped());
    office.setFault(QStringLiteral("/print/templates"), BackOfficeFault::withStatus(503));
    TemplateCache cache(*api);
    await(cache.sync());
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("tax")), std::nullopt);
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("normal")), std::nullopt);
    EXPECT_EQ(read(QStringLiteral("version.txt")), "<missing>");
}

TEST_F(TemplateCacheTest, SameVersionAsksForNothingMoreAndAnUnreachableServiceKeepsTheCachedPair)
{
    put(QStringLiteral("tax.html"), "old tax");
    put(QStringLiteral("normal.html"), "");
    // The trailing newline must not make the version differ: "7\n" on disk still matches the
    // served 7, so the pair is not fetched.
    put(QStringLiteral("version.txt"), "7\n");
    serve(7, bothTemplates());
    TemplateCache cache(*api);
    await(cache.sync());
    EXPECT_EQ(pairRequests(), 0);

    // With the version unknown the cache must neither fetch the pair nor drop what it has.
    office.setFault(QStringLiteral("/print/templates/version"), BackOfficeFault::withStatus(500));
    await(cache.sync());
    EXPECT_EQ(pairRequests(), 0);
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("tax")), QStringLiteral("old tax"));
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("normal")), QString()); // empty, not missing
}

TEST_F(TemplateCacheTest, OnlyTheTwoTemplatesCanBeRead)
{
    put(QStringLiteral("tax.html"), "tax");
    put(QStringLiteral("other.html"), "other");
    // Lies beside the cache folder, just where "../secret" plus ".html" would lead. The path
    // passes through dir, so the folder must already exist, which the put calls above see to.
    QFile secret(dir + QStringLiteral("/../secret.html"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    TemplateCache cache(*api);
    // "other" has a file in the folder and is still refused, so the kind is matched against known
    // names and not against the files present. "TAX" must fail even where file names ignore case.
    for (const char *kind : {"other", "../secret", "TAX", "tax.html", ""})
        EXPECT_EQ(cache.cachedTemplate(QString::fromLatin1(kind)), std::nullopt) << kind;
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("tax")), QStringLiteral("tax"));
}

TEST_F(TemplateCacheTest, NewerVersionReplacesThePairAndRecordsItsVersion)
{
    put(QStringLiteral("tax.html"), "old tax");
    put(QStringLiteral("normal.html"), "old normal");
    put(QStringLiteral("version.txt"), "7");
    serve(8, bothTemplates());
    TemplateCache cache(*api);
    await(cache.sync());
    EXPECT_EQ(cache.cachedTemplate(QStringLiteral("tax")), QStringLiteral("<p>ضريبية</p>"));
    EXPECT_EQ(read(QStringLiteral("normal.html")), "<p>normal</p>");
    EXPECT_EQ(read(QStringLiteral("version.txt")), "8");
    // No temporary file may stay behind once the new template is in place.
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(QStringLiteral("tax.html.tmp"))));
}

TEST_F(TemplateCacheTest, AHalfPairIsWrittenWithoutAVersionSoTheNextSyncAsksAgain)
{
    // An empty normal_html counts as not delivered: the tax template is stored, but without
    // version.txt nothing marks the pair as complete.
    serve(QJsonValue(QJsonValue::Null),
          {{QStringLiteral("tax_html"), QStringLiteral("<p>tax</p>")}, {QStringLiteral("normal_html"), QString()}});
    TemplateCache cache(*api);
    await(cache.sync());
    EXPECT_EQ(read(QStringLiteral("tax.html")), "<p>tax</p>");
    EXPECT_EQ(read(QStringLiteral("normal.html")), "<missing>");
    EXPECT_EQ(read(QStringLiteral("version.txt")), "<missing>");

    serve(QJsonValue(QJsonValue::Null), bothTemplates()); // a null version is the text "null"
    await(cache.sync());
    EXPECT_EQ(read(QStringLiteral("version.txt")), "null");
    // The recorded "null" now matches the served version, so this third sync fetches nothing and
    // the count stays at two: one for the half pair and one for the full one.
    await(cache.sync());
    EXPECT_EQ(pairRequests(), 2);
}

TEST_F(TemplateCacheTest, ConcurrentCallsShareOneSynchronisation)
{
    serve(3, bothTemplates());
    // The delay holds the first version request open while the second sync is called; without it
    // the first might be done and nothing would be shared.
    office.setFault(QStringLiteral("/print/templates/version"), BackOfficeFault::delayed(100));
    TemplateCache cache(*api);
    // The coroutine starts at the call, before anything awaits it, so its request is already under
    // way when the next line calls sync again.
    QCoro::Task<void> first = cache.sync();
    await(cache.sync());
    await(std::move(first));
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/print/templates/version")), 1);
    EXPECT_EQ(read(QStringLiteral("version.txt")), "3");
}

} // namespace
