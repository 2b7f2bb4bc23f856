/*
 * Runs LocalStore against real files in temporary folders and checks both what its calls return
 * and what they leave on the disk. A document lives in one file named after scope and document,
 * with the version before it in .bak, the one being written in .tmp and, for the queue, removals
 * in a .removed log. Tests break or replace these files directly, then load through the same store
 * or a restarted one. Calls on a store run one after another in the order they were made, and
 * await() drives a call to its end and rethrows its error. The last test kills a child process in
 * the middle of its changes and compares the disk with a model built from the child's reports.
 */
#include "core/format_error.h"
#include "core/local_store.h"
#include "core/local_store_error.h"
#include "support/async.h"
#include "support/catalog_samples.h"
#include "support/file_mode.h"
#include "support/log_capture.h"
#include "support/recorded_file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamrik;
using test::await;

namespace {

// Everything but the id and the attempts is fixed, so two calls with the same arguments give equal
// records. Tests build the expected record anew with sale("b", 3) instead of keeping the one they
// stored.
PendingSale sale(const QString &id, int attempts = 0)
{
    PendingSale s;
    s.id = id;
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 15, 0, 250), Qt::UTC);
    s.payload = QJsonObject{{"clientRef", id}, {"items", QJsonArray{QJsonObject{{"productId", "p1"}}}}};
    s.subtotal = 10;
    s.taxAmount = 1.5;
    s.totalAmount = 11.5;
    s.shiftId = QStringLiteral("shift-1");
    s.attempts = attempts;
    return s;
}

// Keeps order and duplicates, so comparing the result with a list checks the sequence of the sales
// and not just which ones are there.
QStringList ids(const QList<PendingSale> &sales)
{
    QStringList out;
    for (const PendingSale &s : sales)
        out.append(s.id);
    return out;
}

// GoogleTest builds a new fixture for each TEST_F, so every test starts with an empty folder and a
// store under the scope "shared".
class LocalStoreTest : public ::testing::Test
{
protected:
    // Declared before the store: members are built in this order and destroyed in reverse, so the
    // folder is there when the store opens and is deleted only after the store has closed.
    QTemporaryDir dir;
    std::optional<LocalStore> open{std::in_place, QStringLiteral("shared"), dir.path()};
    // Refers to whichever store is open: restarted() puts the new one in the same place.
    LocalStore &store = *open;

    // The store a program started again finds: what is on the disk, nothing the running store kept. Only one
    // store of a program may be open on the files, so the running one closes first.
    LocalStore &restarted()
    {
        open.reset();
        open.emplace(QStringLiteral("shared"), dir.path());
        return *open;
    }
    QString path(const QString &fileName) const { return dir.filePath(fileName); }
    // The marker text tells an absent file from an empty one: an emptied removal log compares
    // equal to "", a log that was never made does not. json() cannot parse the marker and gives an
    // empty object for it.
    QByteArray bytes(const QString &fileName) const
    {
        QFile f(path(fileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QJsonObject json(const QString &fileName) const { return QJsonDocument::fromJson(bytes(fileName)).object(); }
    // Overwrites the file in place, with no .tmp and no .bak, as a change the store knows nothing
    // of. A failed ASSERT ends only this helper, not the test that called it.
    void put(const QString &fileName, const QByteArray &content) const
    {
        QFile f(path(fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Must keep the layout the store itself writes for a queue, compact and with "items" as its
    // one key: FileChangedBehindTheStoreIsReadAgain counts on both having the same length.
    static QByteArray itemsFile(const QStringList &saleIds)
    {
        QJsonArray items;
        for (const QString &id : saleIds)
            items.append(sale(id).toJson());
        return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
    }
};

} // namespace

TEST_F(LocalStoreTest, ScopeKeepsOnlyLettersDigitsUnderscoreAndDash)
{
    // Letters means ASCII letters: the Arabic name loses all but its 7. A scope that loses every
    // character stays empty and gives "__queue.json", while an empty or absent scope becomes
    // "shared". The last two cases therefore write the same file twice, which is why the listing
    // below has a .bak for "shared" alone.
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {QStringLiteral("u-42_A"), "u-42_A__queue.json"}, {QStringLiteral("u.42/x"), "u42x__queue.json"},
        {QStringLiteral("مستخدم7"), "7__queue.json"},     {QStringLiteral("../.."), "__queue.json"},
        {QStringLiteral(""), "shared__queue.json"},       {std::nullopt, "shared__queue.json"},
    };
    for (const auto &[scope, fileName] : cases) {
        store.setScope(scope);
        await(store.enqueue(sale("s1")));
        EXPECT_TRUE(QFile::exists(path(fileName))) << fileName.toStdString();
        EXPECT_EQ(store.filePath("queue.json"), path(fileName));
    }
    // Nothing else was made, in the folder or beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"7__queue.json", "__queue.json", "shared__queue.json", "shared__queue.json.bak",
                           "u-42_A__queue.json", "u42x__queue.json"}));
}

TEST(LocalStoreLocation, DefaultDirectoryIsAppDataCreatedWithItsParents)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // ASSERT and not EXPECT, because the next step deletes this folder with all its content: if
    // the path is not the application's own, the test has to end here.
    ASSERT_TRUE(appData.endsWith("com.tamrik/Tamrik POS")) << appData.toStdString();
    QDir(appData).removeRecursively();
    LocalStore store;
    await(store.saveStock({{"p1", 2}}));
    EXPECT_TRUE(QFile::exists(appData + "/shared__stock.json"));
    // Removed behind the store's back: the next access creates it again.
    QDir(appData).removeRecursively();
    await(store.enqueue(sale("a")));
    // The first sale creates the folder and the queue file, the second leaves the .bak, so both
    // files exist when their modes are checked.
    await(store.enqueue(sale("b")));
    EXPECT_TRUE(QFile::exists(appData + "/shared__queue.json"));
    // The queue holds customer phones: the folder and every file in it are the user's alone.
    EXPECT_EQ(test::fileMode(appData), 0700u);
    for (const char *name : {"/shared__queue.json", "/shared__queue.json.bak"})
        EXPECT_EQ(test::fileMode(appData + name), 0600u) << name;
}

TEST_F(LocalStoreTest, SecondWriteKeepsFirstVersionInBakAndLeavesNoTmp)
{
    Product tea;
    tea.id = "p1";
    tea.name = "Tea";
    tea.sellingPrice = 3;
    Product coffee = tea;
    coffee.id = "p2";
    coffee.name = "Coffee";
    await(store.saveCatalog({tea}, {}, {}, std::nullopt));
    // Taken as raw bytes, savedAt included, so the .bak can match only if it is the earlier file
    // itself and not a new encoding of the same catalog.
    const QByteArray first = bytes("shared__catalog.json");
    EXPECT_FALSE(QFile::exists(path("shared__catalog.json.bak")));
    await(store.saveCatalog({tea, coffee}, {}, {}, std::nullopt));

    EXPECT_EQ(bytes("shared__catalog.json.bak"), first);
    EXPECT_EQ(json("shared__catalog.json")["products"].toArray().size(), 2);
    EXPECT_FALSE(QFile::exists(path("shared__catalog.json.tmp")));
    EXPECT_FALSE(first.contains('\n')) << "compact JSON";
}

TEST_F(LocalStoreTest, FailedTmpWriteFailsAndLeavesFileAndBakUntouched)
{
    await(store.saveStock({{"p1", 1}}));
    // Two saves, so that quantity 2 is in the file and quantity 1 in the .bak. Had the failing
    // save moved the files along before it noticed the error, the .bak would hold 2.
    await(store.saveStock({{"p1", 2}}));
    const QByteArray file = bytes("shared__stock.json"), bak = bytes("shared__stock.json.bak");
    // A folder under the .tmp name cannot be opened as a file, whoever runs the test; taking away
    // write permission would not stop root.
    ASSERT_TRUE(QDir().mkpath(path("shared__stock.json.tmp")));

    EXPECT_THROW(await(store.saveStock({{"p1", 3}})), LocalStoreError);
    EXPECT_EQ(bytes("shared__stock.json"), file);
    EXPECT_EQ(bytes("shared__stock.json.bak"), bak);
    EXPECT_EQ(await(store.loadStock()).value("p1"), 2);
}

TEST_F(LocalStoreTest, UnreadablePrimaryFallsBackToBakWithItsLogLine)
{
    // Four ways a primary can be unusable. The last one is valid JSON, but its top level is an
    // array where the store needs an object, and that counts as unreadable too.
    const std::vector<std::pair<const char *, std::optional<QByteArray>>> primaries = {
        {"missing", std::nullopt}, {"empty", QByteArray()}, {"truncated", "{"}, {"array", "[1,2]"}};
    for (const auto &[label, primary] : primaries) {
        QFile::remove(path("shared__queue.json"));
        if (primary)
            put("shared__queue.json", *primary);
        put("shared__queue.json.bak", itemsFile({"b1", "b2"}));
        // A new capture in each round, so the comparison below demands exactly one line per load.
        // The line names the document without its scope.
        test::LogCapture log;
        EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"b1", "b2"})) << label;
        EXPECT_EQ(log.lines(), QStringList{"[STORE] recovered queue.json from .bak (primary unreadable)"}) << label;
    }
}

TEST_F(LocalStoreTest, BothUnreadableGiveEmptyWithoutLogAndTmpIsNeverRead)
{
    // The queue has two broken files, stock and shift have only a .tmp, and the failed list and
    // the catalog have nothing. The .tmp files are whole and valid on purpose: a reader that
    // looked at them would return data here. A write that was cut off may leave any content there,
    // so it must not count.
    put("shared__queue.json", "{");
    put("shared__queue.json.bak", "garbage");
    put("shared__queue.json.tmp", itemsFile({"t1"}));
    put("shared__stock.json.tmp", R"({"stock":{"a":1}})");
    put("shared__shift.json.tmp", R"({"id":"s"})");
    test::LogCapture log;
    EXPECT_TRUE(await(store.loadQueue()).isEmpty());
    EXPECT_TRUE(await(store.loadFailed()).isEmpty());
    EXPECT_TRUE(await(store.loadStock()).isEmpty());
    EXPECT_FALSE(await(store.loadCatalog()).has_value());
    EXPECT_FALSE(await(store.loadLocalShift()).has_value());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(LocalStoreTest, QueueAndFailedReadersSkipBadRecordsAndRejectNonArrayItems)
{
    QJsonObject textAttempts = sale("bad").toJson();
    textAttempts["attempts"] = "2";
    // Two good records among two bad ones: a bare number, and a sale whose attempts are text
    // instead of a number. The good ones keep their order, and each bad one costs one log line.
    const QJsonArray items{sale("a").toJson(), 5, sale("b", 3).toJson(), textAttempts};
    const QByteArray content = QJsonDocument(QJsonObject{{"items", items}}).toJson();
    put("shared__queue.json", content);
    put("shared__failed.json", content);
    {
        test::LogCapture log;
        const QList<PendingSale> queue = await(store.loadQueue());
        EXPECT_EQ(queue, (QList<PendingSale>{sale("a"), sale("b", 3)}));
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines()[0].startsWith("[LocalStore] skipping undecodable queued sale: "));
        EXPECT_TRUE(log.lines()[1].startsWith("[LocalStore] skipping undecodable queued sale: "));
    }
    {
        test::LogCapture log;
        EXPECT_EQ(ids(await(store.loadFailed())), QStringList({"a", "b"}));
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines()[0].startsWith("[LocalStore] skipping undecodable failed sale: "));
    }

    // A null list reads as an empty one. An object or a text in its place throws instead: skipping
    // is for single records, and returning an empty queue here would hide that the whole list is
    // unreadable.
    put("shared__queue.json", R"({"items":null})");
    EXPECT_TRUE(await(store.loadQueue()).isEmpty());
    put("shared__queue.json", R"({"items":{"0":{}}})");
    EXPECT_THROW(await(store.loadQueue()), FormatError);
    put("shared__failed.json", R"({"items":"x"})");
    EXPECT_THROW(await(store.loadFailed()), FormatError);
}

TEST_F(LocalStoreTest, CatalogRoundTripsAndFailsWholeOnAnyBadElement)
{
    Product p;
    p.id = "p1";
    p.name = "شاي";
    p.sellingPrice = 4.5;
    p.taxRate = 15;
    p.barcode = "628000";
    Category c{"c1", "Drinks"};
    Warehouse w;
    w.id = "w1";
    w.name = "Main";
    w.isDefault = true;
    Company company;
    company.name = "Tamrik";
    company.taxNumber = "300000000000003";
    await(store.saveCatalog({p}, {c}, {w}, company));

    const QJsonObject written = json("shared__catalog.json");
    // savedAt is UTC with exactly three digits of milliseconds and a closing Z, such as
    // 2026-03-01T09:15:00.250Z.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(written["savedAt"].toString())
                    .hasMatch())
        << written["savedAt"].toString().toStdString();
    const auto catalog = await(store.loadCatalog());
    ASSERT_TRUE(catalog.has_value());
    EXPECT_EQ(catalog->products, QList<Product>{p});
    EXPECT_EQ(catalog->categories, QList<Category>{c});
    EXPECT_EQ(catalog->warehouses, QList<Warehouse>{w});
    EXPECT_EQ(catalog->company, company);

    // Without a company the key is left out of the file altogether, and it then loads as no value
    // rather than as a company with empty fields.
    await(store.saveCatalog({p}, {}, {}, std::nullopt));
    EXPECT_FALSE(json("shared__catalog.json").contains("company"));
    EXPECT_FALSE(await(store.loadCatalog())->company.has_value());

    // The mild cases: null products read as an empty list, lists that are absent do no harm, and a
    // company that is not an object reads as none.
    put("shared__catalog.json", R"({"products":null,"company":"x"})");
    const auto sparse = await(store.loadCatalog());
    ASSERT_TRUE(sparse.has_value());
    EXPECT_TRUE(sparse->products.isEmpty());
    EXPECT_FALSE(sparse->company.has_value());

    // Unlike the queue, the catalog skips nothing. A number among the products, an object instead
    // of a list, a text as a warehouse or a category of the wrong type makes the load throw, even
    // when the other elements are good.
    for (const char *bad : {R"({"products":[{"id":"a"},7]})", R"({"categories":{}})", R"({"warehouses":["w"]})",
                            R"({"products":[{"id":"a","category":"x"}]})"}) {
        put("shared__catalog.json", bad);
        EXPECT_THROW(await(store.loadCatalog()), FormatError) << bad;
    }
}

TEST_F(LocalStoreTest, CatalogKeepsEveryFieldAndFallsBackToBak)
{
    const QList<Product> products{test::fullProduct(), test::sparseProduct()};
    await(store.saveCatalog(products, {{"c1", "مشروبات"}}, {}, test::company()));
    EXPECT_EQ(await(store.loadCatalog())->products, products);
    // The file is what QJsonDocument reads to the same products.
    const QJsonArray written = json("shared__catalog.json")["products"].toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(Product::fromJson(written[0].toObject()), products[0]);
    EXPECT_EQ(Product::fromJson(written[1].toObject()), products[1]);

    // This save pushes the full catalog into the .bak. Chopping the last byte off the new file
    // removes its closing brace, so the load has to return the two earlier products and the
    // company, not the single product just saved.
    await(store.saveCatalog({test::sparseProduct()}, {}, {}, std::nullopt));
    put("shared__catalog.json", bytes("shared__catalog.json").chopped(1));
    test::LogCapture log;
    const auto recovered = await(store.loadCatalog());
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(recovered->products, products);
    EXPECT_EQ(recovered->company, test::company());
    EXPECT_EQ(log.lines(), QStringList{"[STORE] recovered catalog.json from .bak (primary unreadable)"});
}

TEST_F(LocalStoreTest, StockKeepsNumericEntriesOnly)
{
    // Only "a" and "7" have numbers and survive; the text and the null are dropped without an
    // error.
    put("shared__stock.json", R"({"savedAt":"x","stock":{"a":3,"b":"x","7":1.5,"n":null}})");
    EXPECT_EQ(await(store.loadStock()), (StockMap{{"a", 3}, {"7", 1.5}}));
    // A list in place of the map gives an empty stock and does not throw, unlike the queue's
    // "items".
    put("shared__stock.json", R"({"stock":[1,2]})");
    EXPECT_TRUE(await(store.loadStock()).isEmpty());

    // Fractions and negative quantities are kept as they are; nothing is rounded or raised to
    // zero.
    await(store.saveStock({{"p1", 2.5}, {"p2", -1}}));
    EXPECT_EQ(json("shared__stock.json")["stock"].toObject(), (QJsonObject{{"p1", 2.5}, {"p2", -1}}));
    EXPECT_EQ(await(store.loadStock()), (StockMap{{"p1", 2.5}, {"p2", -1}}));
}

TEST_F(LocalStoreTest, RemovedShiftDoesNotComeBackFromBak)
{
    const PosShift first = PosShift::localOpen("s1", 100);
    const PosShift second = PosShift::localOpen("s2", 50);
    await(store.saveShift(first));
    // The second save moves s1 into the .bak. A removal that deleted only the main file would
    // leave the store to recover s1 from there, as it does for any missing primary.
    await(store.saveShift(second));
    EXPECT_EQ(json("shared__shift.json")["id"].toString(), "s2");
    EXPECT_EQ(await(store.loadLocalShift())->id, "s2");
    ASSERT_TRUE(QFile::exists(path("shared__shift.json.bak")));

    await(store.saveShift(std::nullopt));
    EXPECT_FALSE(QFile::exists(path("shared__shift.json")));
    EXPECT_FALSE(QFile::exists(path("shared__shift.json.bak")));
    EXPECT_FALSE(await(store.loadLocalShift()).has_value());
    // Removing a shift that is not there succeeds, so a caller need not check first.
    EXPECT_NO_THROW(await(store.saveShift(std::nullopt)));

    // A field of the wrong type throws. Reading it as no shift would make a damaged file look like
    // a closed one.
    put("shared__shift.json", R"({"id":"s3","live":5})");
    EXPECT_THROW(await(store.loadLocalShift()), FormatError);
}

TEST(LocalStoreDurability, TheFolderOfAFirstRunIsSyncedIntoItsParentBeforeASaleCountsAsSaved)
{
    QTemporaryDir dir;
    test::RecordedFileSystemCalls calls(dir.path());
    LocalStore store(QStringLiteral("shared"), dir.filePath(QStringLiteral("data/store")));
    await(store.enqueue(sale("a")));
    // Paths are relative to the temporary folder, which is "." itself. The name of a new file or
    // folder is an entry in its parent, and only a sync of the parent makes that entry last. So
    // each mkdir is followed by a sync one level up, before anything is put inside, and the rename
    // by a sync of the store's folder.
    EXPECT_EQ(calls.trace, QStringList({"mkdir data", "sync .", "mkdir data/store", "sync data",
                                        "rename data/store/shared__queue.json.tmp data/store/shared__queue.json",
                                        "sync data/store"}));
}

TEST(LocalStoreDurability, ASaleWhoseFolderCannotBeSyncedIsNotSaved)
{
    // The first case fails before any queue file exists, the second after the rename has put it in
    // place. Both must reach the caller as an error, since a power cut could still undo what was
    // done.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"the new store folder into its parent", "sync data"},
        {"the queue's folder after the rename", "sync data/store"},
    };
    for (const auto &[what, failingCall] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        test::RecordedFileSystemCalls calls(dir.path());
        calls.failing = [failingCall](const QString &call) { return call == failingCall; };
        LocalStore store(QStringLiteral("shared"), dir.filePath(QStringLiteral("data/store")));
        EXPECT_THROW(await(store.enqueue(sale("a"))), LocalStoreError);
        // The chain goes on, and once the disk syncs again the next sale is saved.
        calls.failing = [](const QString &) { return false; };
        await(store.enqueue(sale("b")));
        // Asks only for b: in the second case the file with a was already renamed into place when
        // its sync failed, so a may well be in the queue although its call threw.
        EXPECT_TRUE(ids(await(store.loadQueue())).contains("b"));
    }
}

TEST_F(LocalStoreTest, ARemovedShiftIsGoneFromTheDiskBeforeTheCallEnds)
{
    await(store.saveShift(PosShift::localOpen("s1", 100)));
    await(store.saveShift(PosShift::localOpen("s2", 50)));
    // A leftover of an interrupted write, put there so that the removal has a .tmp to delete as
    // well.
    put("shared__shift.json.tmp", "{");
    test::RecordedFileSystemCalls calls(dir.path());
    await(store.saveShift(std::nullopt));
    // The .bak goes first: a power cut may keep the file without it, never the .bak without the file.
    EXPECT_EQ(calls.trace, QStringList({"remove shared__shift.json.bak", "remove shared__shift.json.tmp", "sync .",
                                        "remove shared__shift.json", "sync ."}));
    calls.trace.clear();
    // All three names are tried again, since the store finds out what exists by removing it, but
    // no sync follows when nothing was deleted.
    await(store.saveShift(std::nullopt));
    EXPECT_EQ(calls.trace, QStringList({"remove shared__shift.json.bak", "remove shared__shift.json.tmp",
                                        "remove shared__shift.json"}))
        << "nothing removed, nothing to sync";

    // A sync that fails fails the removal, and the shift is still there to be removed again.
    await(store.saveShift(PosShift::localOpen("s3", 10)));
    await(store.saveShift(PosShift::localOpen("s4", 10)));
    // The first sync comes after the .bak and .tmp are gone and before the main file is touched.
    // Failing there stops the removal in time, so s4 is still loaded from the main file.
    calls.failing = [](const QString &call) { return call == QLatin1String("sync ."); };
    EXPECT_THROW(await(store.saveShift(std::nullopt)), LocalStoreError);
    EXPECT_EQ(await(store.loadLocalShift())->id, "s4");
}

TEST_F(LocalStoreTest, ChainedChangesSeeEachOthersWrites)
{
    // Started back to back without waiting.
    auto a = store.enqueue(sale("a"));
    auto b = store.enqueue(sale("b"));
    auto removeA = store.removeIds({"a"});
    auto c = store.enqueue(sale("c"));
    // Called last, so it has to see b and c with a already gone, and raises both from 0 attempts
    // to 1. If a change read the queue when it was called instead of when its turn came, it would
    // overwrite the ones before it.
    auto bumped = store.mutateQueue([](QList<PendingSale> queue) {
        for (PendingSale &s : queue)
            s = s.withAttempts(s.attempts + 1);
        return queue;
    });
    await(std::move(a));
    await(std::move(b));
    await(std::move(removeA));
    await(std::move(c));
    const QList<PendingSale> result = await(std::move(bumped));
    EXPECT_EQ(result, (QList<PendingSale>{sale("b", 1), sale("c", 1)}));
    EXPECT_EQ(await(store.loadQueue()), result);

    // A removal waits in the log beside the queue file, which compactQueue then rewrites (here: the
    // indented file comes back compact) without the removed sales.
    put("shared__queue.json", QJsonDocument(json("shared__queue.json")).toJson(QJsonDocument::Indented));
    // The store writes compact JSON, so the line breaks of the indented file show whether it has
    // been rewritten. They are still there after this call: only the log was touched. The unknown
    // id "zzz" changes nothing.
    await(store.removeIds({"b", "zzz"}));
    EXPECT_TRUE(bytes("shared__queue.json").contains('\n'));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList{"c"});
    // A new store knows only the files, so c alone means that the log was read from the disk and
    // applied.
    EXPECT_EQ(ids(await(restarted().loadQueue())), QStringList{"c"});
    await(store.compactQueue());
    EXPECT_FALSE(bytes("shared__queue.json").contains('\n'));
    // The log is emptied, not deleted; a deleted one would give the "<missing>" marker.
    EXPECT_EQ(bytes("shared__queue.json.removed"), "");
    EXPECT_EQ(ids(await(restarted().loadQueue())), QStringList{"c"});
}

TEST_F(LocalStoreTest, RemovalLogIsReadToItsLastWholeLineAndNeverSwallowsASaleThatComesBack)
{
    await(store.saveQueue({sale("a"), sale("b"), sale("c"), sale("d")}));
    // A kill cut the last line short: its sale stays queued, and the next removal starts a clean log.
    put("shared__queue.json.removed", "[\"a\"]\n[\"b\",\"c");
    // The first line ends with a newline and takes a away. The second has none, so neither b nor c
    // is removed, although "b" is complete within it.
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"b", "c", "d"}));
    await(store.removeIds({"c"}));
    // The line for a is gone, yet a does not return after the restart: the queue file had to be
    // written without it before the log could start anew. Appending to the cut line instead would
    // have made the new entry unreadable.
    EXPECT_EQ(bytes("shared__queue.json.removed"), "[\"c\"]\n");
    EXPECT_EQ(ids(await(restarted().loadQueue())), QStringList({"b", "d"}));

    // A sale put back under an id the log removes (failed sales resent): the queue without it is written
    // and the log emptied first, so a kill before the log is emptied cannot make readers drop it. The
    // .bak shows that step.
    const auto backupIds = [&] {
        QStringList out;
        for (const QJsonValue &item : json("shared__queue.json.bak")["items"].toArray())
            out.append(item["id"].toString());
        return out;
    };
    // At this point the file holds b, c and d, and the log removes c. First b and d are written
    // and the log is emptied, then b, d and c. That second write moves the one before it into the
    // .bak, which is where the step can be seen.
    await(store.enqueue(sale("c")));
    EXPECT_EQ(backupIds(), QStringList({"b", "d"}));
    EXPECT_EQ(bytes("shared__queue.json.removed"), "");
    EXPECT_EQ(ids(await(restarted().loadQueue())), QStringList({"b", "d", "c"}));
    await(store.removeIds({"b", "d"}));
    // The same rule for a callback that brings back a removed id. The log removes b and d from a
    // file with b, d and c, so the step between holds c alone and the final file c and b.
    const QList<PendingSale> changed = await(store.mutateQueue([](QList<PendingSale> queue) {
        queue.append(sale("b", 3));
        return queue;
    }));
    EXPECT_EQ(changed, (QList<PendingSale>{sale("c"), sale("b", 3)}));
    EXPECT_EQ(backupIds(), QStringList{"c"});
    EXPECT_EQ(bytes("shared__queue.json.removed"), "");
    EXPECT_EQ(await(restarted().loadQueue()), changed);
}

TEST_F(LocalStoreTest, FailedListAddsOnceAndRemovesById)
{
    await(store.addFailed(sale("x")));
    await(store.addFailed(sale("y")));
    const QByteArray indented = QJsonDocument(json("shared__failed.json")).toJson(QJsonDocument::Indented);
    // Indented by hand, so that any write by the store, which is always compact here, changes the
    // bytes.
    put("shared__failed.json", indented);

    // The id alone decides what a duplicate is: the record with 7 attempts is dropped and the
    // first one stays.
    await(store.addFailed(sale("x", 7)));
    EXPECT_EQ(bytes("shared__failed.json"), indented) << "a duplicate id must not write";

    await(store.removeFailedIds({"nope"}));
    EXPECT_NE(bytes("shared__failed.json"), indented) << "removal writes even when nothing matched";
    await(store.removeFailedIds({"x"}));
    EXPECT_EQ(await(store.loadFailed()), QList<PendingSale>{sale("y")});
}

TEST_F(LocalStoreTest, ASecondStoreOnTheSameFilesIsRefusedAndTheFirstGoesOn)
{
    await(store.enqueue(sale("a")));
    // Returns the error text, or a marker when nothing was thrown, so a store that opens by
    // mistake shows up in the comparison instead of passing unnoticed.
    const auto refusal = [](const std::function<void()> &open) -> QString {
        try {
            open();
        } catch (const LocalStoreError &e) {
            return e.message();
        }
        return QStringLiteral("<opened>");
    };
    // Made on the same folder (also spelled otherwise), or re-scoped onto the same files.
    EXPECT_EQ(refusal([&] { LocalStore second(QStringLiteral("shared"), dir.path() + QStringLiteral("/./")); }),
              QStringLiteral("the local store \"shared\" in %1 is open already in this program")
                  .arg(QDir::toNativeSeparators(dir.path())));
    // The same folder under another scope is allowed, because the scope is part of each file name
    // and the two stores share no file.
    LocalStore other(QStringLiteral("u2"), dir.path());
    EXPECT_NE(refusal([&] { other.setScope(QStringLiteral("shared")); }), QStringLiteral("<opened>"));
    // A refused change of scope leaves the store on the files it had, and it can go on working
    // with them.
    EXPECT_EQ(other.scope(), QStringLiteral("u2"));

    await(store.enqueue(sale("b")));
    await(other.enqueue(sale("x")));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"a", "b"}));
    EXPECT_EQ(ids(await(other.loadQueue())), QStringList{"x"});

    // Files a store has left are free for another.
    store.setScope(QStringLiteral("u3"));
    // The order matters: "shared" becomes free only once the first store has moved to "u3".
    other.setScope(QStringLiteral("shared"));
    EXPECT_EQ(ids(await(other.loadQueue())), QStringList({"a", "b"}));
}

TEST_F(LocalStoreTest, FailedChangeReachesOnlyItsCallerAndTheChainGoesOn)
{
    await(store.enqueue(sale("a")));
    // Blocks writes to the queue alone. The failed list has a .tmp of its own, so the change
    // waiting behind can succeed.
    ASSERT_TRUE(QDir().mkpath(path("shared__queue.json.tmp")));
    auto failing = store.enqueue(sale("b"));
    // Started before the failing change is awaited, so it is already in line when the error comes.
    // The error belongs to the task of the first call and must not pass to this one.
    auto next = store.addFailed(sale("f"));
    EXPECT_THROW(await(std::move(failing)), LocalStoreError);
    EXPECT_NO_THROW(await(std::move(next)));
    EXPECT_EQ(ids(await(store.loadFailed())), QStringList{"f"});
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList{"a"});

    QDir(path("shared__queue.json.tmp")).removeRecursively();
    // With the folder gone the queue can be written again. The failed sale b is not tried a second
    // time; its caller got the error and has to decide.
    await(store.enqueue(sale("c")));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"a", "c"}));
}

TEST_F(LocalStoreTest, ChangeWaitingOnTheChainKeepsTheScopeItWasCalledUnder)
{
    store.setScope(QStringLiteral("A"));
    // Filled inside the callback but awaited only after mutate has ended. Waiting for it in there
    // would never finish, as it can start only when the running change lets go of the chain.
    std::optional<QCoro::Task<void>> waiting;
    // While this change holds the chain, a flush for cashier A is queued and the cashier switches to B.
    auto mutate = store.mutateQueue([&](QList<PendingSale> queue) {
        waiting.emplace(store.enqueue(sale("late")));
        // Neither change may follow this switch: "first" belongs to the change already running,
        // "late" to a call made while the scope was still A. Both must land in A's file.
        store.setScope(QStringLiteral("B"));
        queue.append(sale("first"));
        return queue;
    });
    await(std::move(mutate));
    ASSERT_TRUE(waiting.has_value());
    await(std::move(*waiting));

    EXPECT_EQ(ids(await(store.loadQueue())), QStringList{}) << "B's queue must stay untouched";
    EXPECT_FALSE(QFile::exists(path("B__queue.json")));
    store.setScope(QStringLiteral("A"));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"first", "late"}));
}

TEST_F(LocalStoreTest, ChangedRecordsAreWrittenAnewAndUnchangedOnesKeepTheirText)
{
    await(store.saveQueue({sale("a"), sale("b"), sale("c")}));
    PendingSale repriced = sale("b");
    repriced.payload["paidAmount"] = 99.5;
    // Eight o'clock at three hours ahead of UTC is 05:00 UTC, the moment checked below. The record
    // must keep the moment, whatever offset it was given with.
    repriced.createdAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::OffsetFromUTC, 3 * 3600);
    // What the callback returns becomes the queue as it stands, in that order. From a, b, c it
    // makes c with one attempt, the changed b, a unchanged and the new d.
    const QList<PendingSale> changed = await(store.mutateQueue([&](QList<PendingSale> queue) {
        // Reordered, one record changed in place, one attempt counted, one added.
        return QList<PendingSale>{queue[2].withAttempts(1), repriced, queue[0], sale("d")};
    }));
    // The file holds exactly what this store holds.
    QList<PendingSale> onDisk;
    for (const QJsonValue &item : json("shared__queue.json")["items"].toArray())
        onDisk.append(PendingSale::fromJson(item.toObject()));
    EXPECT_EQ(onDisk, changed);
    EXPECT_EQ(await(store.loadQueue()), onDisk);
    EXPECT_EQ(ids(onDisk), QStringList({"c", "b", "a", "d"}));
    EXPECT_EQ(onDisk[0].attempts, 1);
    EXPECT_EQ(onDisk[1].payload["paidAmount"].toDouble(), 99.5);
    EXPECT_EQ(onDisk[1].createdAt.toUTC(), QDateTime(QDate(2026, 3, 2), QTime(5, 0), Qt::UTC));

    // Further changes build on the new records, not on the ones they replaced.
    await(store.removeIds({"a"}));
    await(store.enqueue(sale("e")));
    await(store.addFailed(repriced.withAttempts(5)));
    LocalStore &fresh = restarted();
    EXPECT_EQ(await(fresh.loadQueue()), (QList<PendingSale>{sale("c", 1), repriced, sale("d"), sale("e")}));
    EXPECT_EQ(await(fresh.loadFailed()), QList<PendingSale>{repriced.withAttempts(5)});
}

TEST_F(LocalStoreTest, FileChangedBehindTheStoreIsReadAgain)
{
    await(store.enqueue(sale("a1")));
    await(store.addFailed(sale("f1")));
    // Gives the store the chance to keep what it has read, so the loads below would return a1 if
    // it trusted that without looking at the file.
    await(store.loadQueue());
    // Same length as what the store wrote, so only the content tells them apart.
    ASSERT_EQ(bytes("shared__queue.json").size(), itemsFile({"a2"}).size());
    put("shared__queue.json", itemsFile({"a2"}));
    put("shared__failed.json", itemsFile({"f2"}));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList{"a2"});
    EXPECT_EQ(ids(await(store.loadFailed())), QStringList{"f2"});
    // Both changes rewrite or extend what is on the disk now. Built on what the store wrote
    // earlier, they would bring back a1 and f1 and lose a2 and f2. The unknown id is enough, since
    // a removal from the failed list writes in any case.
    await(store.enqueue(sale("b")));
    await(store.removeFailedIds({"zzz"}));
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList({"a2", "b"}));
    EXPECT_EQ(ids(await(store.loadFailed())), QStringList{"f2"});

    // A primary broken behind the store's back falls back to the .bak, whatever the store last wrote.
    put("shared__queue.json", "{");
    test::LogCapture log;
    // Adding b moved the version before it into the .bak, so the recovered queue has a2 but not b.
    EXPECT_EQ(ids(await(store.loadQueue())), QStringList{"a2"});
    EXPECT_EQ(log.lines(), QStringList{"[STORE] recovered queue.json from .bak (primary unreadable)"});
    // The new sale goes on top of the recovered queue, and the file is whole again for the next
    // start.
    await(store.enqueue(sale("c")));
    EXPECT_EQ(ids(await(restarted().loadQueue())), QStringList({"a2", "c"}));

    // With both files gone the queue is empty; the store must not answer from memory.
    QFile::remove(path("shared__queue.json"));
    QFile::remove(path("shared__queue.json.bak"));
    EXPECT_TRUE(await(store.loadQueue()).isEmpty());
}

TEST_F(LocalStoreTest, StockRoundTripsAnyProductIdAndQuantity)
{
    // Keys that need escaping in JSON (quote, backslash, tab, newline, a control character), an
    // empty one, Arabic and an emoji. The quantities cover large, tiny and negative values;
    // 9007199254740994 lies just above 2 to the power of 53, where neighbouring doubles are 2
    // apart, so a digit lost in writing would change it.
    const StockMap finite = {{"plain", 3},         {"quote\"d", -2.5},
                             {"back\\slash", 0.1}, {"tab\tnew\nline\x01", 1e20},
                             {"", 123456789.125},  {"شاي-٣", 9007199254740994.0},
                             {"p\\-شاي\"\n", 4},   {"😀/?#", 1e-7},
                             {"neg", -0.0}};
    StockMap withOdd = finite;
    // JSON has no form for these two. Writing them as nan or inf would make the whole file
    // unparsable and lose every other quantity with them.
    withOdd.insert("nan", qQNaN());
    withOdd.insert("inf", qInf());
    await(store.saveStock(withOdd));
    QJsonParseError error;
    QJsonDocument::fromJson(bytes("shared__stock.json"), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes("shared__stock.json").toStdString();
    EXPECT_TRUE(QDateTime::fromString(json("shared__stock.json")["savedAt"].toString(), Qt::ISODateWithMs).isValid());
    EXPECT_EQ(await(store.loadStock()), finite) << "non-finite quantities are written as null and skipped";
}

namespace {

// What a process that was killed while changing its queue may leave: the queue each finished change left,
// and for the change under way, its sales either way.
struct QueueModel {
    // In order, oldest first. The test replaces it after each round with what was found on the
    // disk.
    QStringList queue;
    // Ids of the one change that was started but not reported as ended; the disk may show it done
    // or not done.
    QSet<QString> unsettled;

    // The child's reports: "+ id" (enqueue) or "- id id..." (removal) when a change starts, "." when it ended.
    void follow(const QByteArray &reports)
    {
        // The words of the change now open: the sign first, then its ids. Still filled when the
        // reports run out, it is the change the kill cut off.
        QList<QByteArray> started;
        for (const QByteArray &line : reports.split('\n')) {
            if (line == ".") {
                const QList<QByteArray> words = started.mid(1);
                // For "- r0-1 r0-2" these are the two ids. A compaction reports just "c", so its
                // list is empty and the model stays as it is. The void cast gives both branches
                // below the same type, as append returns nothing and removeAll a count.
                for (const QByteArray &id : words)
                    started.first() == "+" ? queue.append(QString::fromLatin1(id))
                                           : void(queue.removeAll(QString::fromLatin1(id)));
                started.clear();
            } else if (!line.isEmpty()) {
                started = line.split(' ');
            }
        }
        unsettled.clear();
        for (const QByteArray &id : started.mid(1))
            unsettled.insert(QString::fromLatin1(id));
    }
};

void report(int fd, const QByteArray &line)
{
    // Sent with a single write: a pipe takes a line this short whole or not at all, so a kill
    // cannot leave half an id for the model to misread.
    const QByteArray text = line + '\n';
    // Without its reports the child's work cannot be judged, so it stops. _exit leaves at once and
    // runs none of the cleanup inherited from the test process.
    if (::write(fd, text.constData(), size_t(text.size())) != text.size())
        ::_exit(3);
}

// Sells and syncs until it is killed: new sales, accepted batches taken off, a sale put back under an id
// taken off before, and the queue file rewritten now and then; each change reported before and after.
[[noreturn]] void changeQueueUntilKilled(const QString &folder, int round, int fd)
{
    LocalStore store(QStringLiteral("shared"), folder);
    // Starts from what the last child left on the disk, oldest at the front, so later rounds also
    // remove sales of earlier ones.
    std::deque<QString> queued;
    for (const PendingSale &s : test::await(store.loadQueue()))
        queued.push_back(s.id);
    QStringList taken;
    PendingSale padded = sale(QString());
    // Makes each record about 3 KB and the queue file correspondingly long, which gives a kill
    // more chance to fall in the middle of a write.
    padded.payload["note"] = QString(3000, QLatin1Char('x'));
    for (int n = 0;; ++n) {
        padded.id = QStringLiteral("r%1-%2").arg(round).arg(n);
        // Reported before the call and ended only after it. A kill in between leaves the id
        // unsettled, while after the "." the sale counts as saved and has to be on the disk.
        report(fd, "+ " + padded.id.toLatin1());
        test::await(store.enqueue(padded));
        report(fd, ".");
        queued.push_back(padded.id);
        // On n = 4, 9, 14 and so on, once something has been taken off. Reusing an id the removal
        // log may still name exercises the step where the log must be emptied before the sale is
        // written.
        if (n % 5 == 4 && !taken.isEmpty()) {
            padded.id = taken.takeFirst();
            report(fd, "+ " + padded.id.toLatin1());
            test::await(store.enqueue(padded));
            report(fd, ".");
            queued.push_back(padded.id);
        }
        // Keeps the queue near 30 sales: at 31 the oldest four go as one batch, which leaves 27.
        // The report names the same four ids, in queue order, as the set handed to the store.
        if (queued.size() > 30) {
            QSet<QString> batch;
            QByteArray line = "-";
            for (int i = 0; i < 4; ++i) {
                batch.insert(queued.front());
                line += ' ' + queued.front().toLatin1();
                taken.append(queued.front());
                queued.pop_front();
            }
            report(fd, line);
            test::await(store.removeIds(batch));
            report(fd, ".");
        }
        // On n = 8, 17, 26 and so on. It names no ids because a compaction must not change which
        // sales are queued, so a kill during it excuses no difference.
        if (n % 9 == 8) {
            report(fd, "c");
            test::await(store.compactQueue());
            report(fd, ".");
        }
    }
}

} // namespace

TEST(LocalStoreKill, AKillAtAnyMomentLosesNoQueuedSaleAndBringsBackNoRemovedOne)
{
    // In memory when the machine has it: without the disk's fsync wait, the kills spread over every step.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/store-XXXXXX")
                                                                         : QString());
    ASSERT_TRUE(dir.isValid());
    // A fixed seed gives the same delays on every run; where in the child's work a kill lands
    // still depends on the machine.
    std::mt19937 random(20261216);
    QueueModel model;
    // One folder for every round: each child starts from what the kill of the one before left.
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Never returns, so the child cannot fall through into the parent's half of the loop
            // or run other tests.
            changeQueueUntilKilled(dir.path(), round, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::usleep(useconds_t(std::uniform_int_distribution<int>(2000, 30000)(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone, and with it its open files, before the
        // parent opens a store on the same folder.
        int status = 0;
        ::waitpid(child, &status, 0);
        QByteArray reports;
        char buffer[4096];
        // What the child wrote stays in the pipe after its death. The loop ends because no write
        // end is left: the parent closed its own copy above and the child's went with the kill.
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            reports.append(buffer, got);
        ::close(pipeFds[0]);
        model.follow(reports);

        // The temporary store lives to the end of this statement, long enough for the load, and is
        // closed again before the next child opens the folder.
        const QStringList onDisk = ids(test::await(LocalStore(QStringLiteral("shared"), dir.path()).loadQueue()));
        QStringList settled = onDisk;
        // Unsettled ids are taken out on both sides, since the disk may show that change either
        // way. All other sales must match in content and order: a missing one was lost, an extra
        // one came back.
        settled.removeIf([&](const QString &id) { return model.unsettled.contains(id); });
        QStringList expected = model.queue;
        expected.removeIf([&](const QString &id) { return model.unsettled.contains(id); });
        ASSERT_EQ(settled, expected) << "round " << round;
        // Checked on the full list, unsettled sales included: whatever became of the last change,
        // no sale may be queued twice.
        ASSERT_EQ(QSet<QString>(onDisk.cbegin(), onDisk.cend()).size(), onDisk.size()) << "round " << round;
        // The disk now decides the open change. If the kill struck while r3-7 was being added and
        // it is there, the next round expects it as a settled sale; if not, its absence is
        // expected.
        model.queue = onDisk;
    }
}
