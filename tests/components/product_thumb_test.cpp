/*
 * Checks where a product picture comes from: ProductThumb widgets ask the one shared
 * ProductImageCache, which answers from memory, from a file on disk or through the fetch callback.
 * FakeImages stands at the end of that path and counts requests, so a test can tell a stored
 * answer from a fetched one. The fixture empties memory and disk before a test, because the cache
 * is a single instance. Fetched pictures arrive only while the event loop runs, hence the waits
 * between setProduct and the checks.
 */
#include "components/product_image_cache.h"
#include "components/product_thumb.h"
#include "engine/waits.h"
#include "support/png_bytes.h"
#include "support/svg_picture.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tamrik;
using tamrik::test::kSlowMachineMs;
using tamrik::test::pngBytes;

namespace {

// Stands in for the service: counts requests, answers after a delay, or fails.
struct FakeImages {
    // Raised before the coroutine first suspends, so a test can check it right after setProduct
    // without waiting.
    int requests = 0;
    QByteArray bytes = pngBytes(Qt::red);
    bool fail = false;
    int delayMs = 30;

    ProductImageFetch fetcher()
    {
        // The lambda is no coroutine itself: it passes its pointer as a parameter, which the
        // coroutine frame copies, so a pending answer does not depend on the callable staying
        // alive.
        return
            [this](const QString &, const std::optional<QString> &) -> QCoro::Task<QByteArray> { return answer(this); };
    }
    static QCoro::Task<QByteArray> answer(FakeImages *self)
    {
        ++self->requests;
        // Copied before the wait: a test that changes fail or bytes meanwhile affects the next
        // request, not this one.
        const bool fail = self->fail;
        const QByteArray bytes = self->bytes;
        co_await sleepFor(std::chrono::milliseconds(self->delayMs));
        if (fail)
            throw std::runtime_error("HTTP 500");
        co_return bytes;
    }
};

QString diskFile(const QString &key)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/imgcache/") +
           ProductImageCache::fileName(key);
}

class ProductThumbTest : public ::testing::Test
{
protected:
    // Both steps are needed, since resetForTesting leaves the files on disk, which the restart
    // test relies on.
    void SetUp() override
    {
        ProductImageCache::instance().resetForTesting();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/imgcache"))
            .removeRecursively();
    }
    void TearDown() override { ProductImageCache::instance().resetForTesting(); }
    FakeImages images;
};

} // namespace

TEST(ProductImageCacheNames, KeyAndFileName)
{
    struct Case {
        QString id;
        std::optional<QString> stamp;
        QString key, file;
    };
    // Id and stamp are joined by a colon, and a missing or null stamp leaves the colon at the end.
    // In these file names every character but Latin letters and digits becomes one underscore:
    // "../x/صورة:" gives three, the x, then six more. No slash is left to name another folder.
    const Case cases[] = {
        {QStringLiteral("p-17"), QStringLiteral("2025-03-01T09:30:00.000Z"),
         QStringLiteral("p-17:2025-03-01T09:30:00.000Z"), QStringLiteral("p_17_2025_03_01T09_30_00_000Z.img")},
        {QStringLiteral("p-17"), std::nullopt, QStringLiteral("p-17:"), QStringLiteral("p_17_.img")},
        {QStringLiteral("../x/صورة"), QString(), QStringLiteral("../x/صورة:"), QStringLiteral("___x______.img")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProductImageCache::key(c.id, c.stamp), c.key);
        EXPECT_EQ(ProductImageCache::fileName(c.key), c.file);
    }
}

TEST_F(ProductThumbTest, OneFetchServesEveryThumbAndTheDiskAfterARestart)
{
    const std::optional<QString> stamp = QStringLiteral("2025-03-01T09:30:00.000Z");
    std::vector<std::unique_ptr<ProductThumb>> thumbs;
    for (int i = 0; i < 20; ++i) {
        thumbs.push_back(std::make_unique<ProductThumb>(images.fetcher()));
        thumbs.back()->setProduct(QStringLiteral("p-17"), stamp, true);
    }
    EXPECT_EQ(images.requests, 1);
    // The answer takes 30 ms and the event loop has not run yet, so there is nothing to show.
    EXPECT_FALSE(thumbs.front()->hasPicture());
    ASSERT_TRUE(test::waitUntil([&] { return bool(thumbs.back()->hasPicture()); }, kSlowMachineMs))
        << "thumbs.back()->hasPicture()";
    for (const auto &t : thumbs)
        EXPECT_TRUE(t->hasPicture());

    QFile file(diskFile(QStringLiteral("p-17:2025-03-01T09:30:00.000Z")));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("imgcache/p_17_2025_03_01T09_30_00_000Z.img")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), images.bytes);
    EXPECT_FALSE(QFile::exists(file.fileName() + QStringLiteral(".tmp")));

    ProductImageCache::instance().resetForTesting(); // a restart: memory is empty, the disk stays
    ProductThumb again(images.fetcher());
    again.setProduct(QStringLiteral("p-17"), stamp, true);
    // The file is read within setProduct itself, with no turn of the event loop, and the request
    // count stays at 1.
    EXPECT_TRUE(again.hasPicture());
    EXPECT_EQ(images.requests, 1);
}

TEST_F(ProductThumbTest, NoPictureFlagAndFailuresShowThePlaceholderWithoutRetrying)
{
    ProductThumb none(images.fetcher());
    none.setProduct(QStringLiteral("a"), std::nullopt, false);
    EXPECT_FALSE(none.hasPicture());

    // hasImage false, but a file on disk: the file shows.
    {
        // The key "b:" is product b without a stamp. The block closes the file, which flushes its
        // bytes, before the thumb looks for it.
        QDir().mkpath(QFileInfo(diskFile(QStringLiteral("b:"))).path());
        QFile f(diskFile(QStringLiteral("b:")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngBytes(Qt::blue));
    }
    ProductThumb onDisk(images.fetcher());
    onDisk.setProduct(QStringLiteral("b"), std::nullopt, false);
    EXPECT_TRUE(onDisk.hasPicture());

    images.fail = true;
    ProductThumb failed(images.fetcher());
    failed.setProduct(QStringLiteral("c"), std::nullopt, true);
    ASSERT_TRUE(test::waitUntil([&] { return bool(!ProductImageCache::instance().isFetching(QStringLiteral("c:"))); },
                                kSlowMachineMs))
        << "!ProductImageCache::instance().isFetching(QStringLiteral('c:'))";
    EXPECT_FALSE(failed.hasPicture());
    images.fail = false;
    ProductThumb later(images.fetcher());
    later.setProduct(QStringLiteral("c"), std::nullopt, true);
    // Longer than the 30 ms answer, so a second fetch would have had time to show its picture. The
    // failure is remembered for the key, and the one request counted is the failed one.
    QTest::qWait(50);
    EXPECT_FALSE(later.hasPicture());
    EXPECT_EQ(images.requests, 1);
}

TEST_F(ProductThumbTest, UndecodableBytesOnDiskCountAsAMissAndServedGarbageShowsThePlaceholder)
{
    QDir().mkpath(QFileInfo(diskFile(QStringLiteral("t:"))).path());
    {
        QFile torn(diskFile(QStringLiteral("t:")));
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        torn.write(pngBytes(Qt::green).left(40));
    }
    ProductThumb thumb(images.fetcher());
    thumb.setProduct(QStringLiteral("t"), std::nullopt, true);
    ASSERT_TRUE(test::waitUntil([&] { return bool(thumb.hasPicture()); }, kSlowMachineMs)) << "thumb.hasPicture()";
    EXPECT_EQ(images.requests, 1);

    // Bytes that are no picture, and an SVG (which could draw files of this machine), show the placeholder.
    QTemporaryDir folder;
    const QList<std::pair<QString, QByteArray>> served{{QStringLiteral("g"), QByteArrayLiteral("not a picture")},
                                                       {QStringLiteral("s"), test::svgDrawingLocalFile(folder.path())}};
    // Each id gives a fresh key, so an earlier answer cannot serve it. The wait is on isFetching
    // because hasPicture is expected to stay false.
    for (const auto &[id, bytes] : served) {
        images.bytes = bytes;
        ProductThumb garbage(images.fetcher());
        garbage.setProduct(id, std::nullopt, true);
        ASSERT_TRUE(test::waitUntil([&] { return !ProductImageCache::instance().isFetching(id + QLatin1Char(':')); },
                                    kSlowMachineMs))
            << id.toStdString();
        EXPECT_FALSE(garbage.hasPicture()) << id.toStdString();
    }
}

TEST_F(ProductThumbTest, ACardShowingAnotherProductDropsItsPictureFirst)
{
    ProductThumb thumb(images.fetcher());
    thumb.setProduct(QStringLiteral("x"), std::nullopt, true);
    ASSERT_TRUE(test::waitUntil([&] { return bool(thumb.hasPicture()); }, kSlowMachineMs)) << "thumb.hasPicture()";
    // Slow enough that the answer for y is still on its way when the card moves on.
    images.delayMs = 200;
    thumb.setProduct(QStringLiteral("y"), std::nullopt, true);
    EXPECT_FALSE(thumb.hasPicture());
    thumb.setProduct(QStringLiteral("x"), QStringLiteral("new-stamp"), true); // a new stamp is a new key
    // One each for the keys "x:", "y:" and "x:new-stamp".
    EXPECT_EQ(images.requests, 3);
    ASSERT_TRUE(test::waitUntil([&] { return bool(!ProductImageCache::instance().isFetching(QStringLiteral("y:"))); },
                                kSlowMachineMs))
        << "!ProductImageCache::instance().isFetching(QStringLiteral('y:'))";
    // The late answer for "y" does not land on the card that now shows "x".
    EXPECT_EQ(thumb.cacheKey(), QStringLiteral("x:new-stamp"));
    // The fetch that is still running ends before the test does.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !ProductImageCache::instance().isFetching(QStringLiteral("x:new-stamp")); }, kSlowMachineMs));
}

TEST_F(ProductThumbTest, MemoryHoldsAHundredFiftyKeysAndEvictsTheFirstStored)
{
    ProductImageCache &cache = ProductImageCache::instance();
    for (int i = 0; i < kImageCacheCapacity; ++i)
        cache._cachePut(QStringLiteral("k%1").arg(i), QByteArray("b"));
    // Eviction goes by first storing, not last: writing k0 again does not renew it, so k0 is still
    // the one dropped when k150 comes in.
    cache._cachePut(QStringLiteral("k0"), QByteArray("again")); // keeps its place
    EXPECT_EQ(cache.size(), kImageCacheCapacity);
    cache._cachePut(QStringLiteral("k150"), std::nullopt);
    EXPECT_EQ(cache.size(), kImageCacheCapacity);
    EXPECT_FALSE(cache.memory(QStringLiteral("k0")).has_value());
    EXPECT_TRUE(cache.memory(QStringLiteral("k1")).has_value());
    // The outer optional says whether the key is stored, the inner one whether it has a picture:
    // k150 is remembered as having none, and takes up a place like the others.
    EXPECT_EQ(cache.memory(QStringLiteral("k150")), std::make_optional(std::optional<QByteArray>()));
}
