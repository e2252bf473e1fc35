#include "zdkqt/LruCacheIndex.h"
#include "zdkqt/LruFileCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

using Zdk::LruFileCache;

QList<QByteArray> keyList(std::initializer_list<const char*> keys)
{
    QList<QByteArray> list;
    for (const char* key : keys)
        list.append(QByteArray(key));
    return list;
}

class LruFileCacheTest : public ::testing::Test {
protected:
    QString folder() const { return m_root.filePath(QStringLiteral("cache")); }
    QString indexPath() const { return QDir(folder()).filePath(QStringLiteral("cache_data")); }

    std::unique_ptr<LruFileCache> open(std::uint64_t maxSize = 1000)
    {
        return LruFileCache::create(folder(), maxSize);
    }

    QList<QByteArray> indexOnDisk() const
    {
        QFile file(indexPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return Zdk::decodeCacheIndex(file.readAll()).value_or(QList<QByteArray>{});
    }

    QStringList filesInFolder() const
    {
        return QDir(folder()).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir m_root;
};

TEST_F(LruFileCacheTest, StoresAndReadsBackBlobs)
{
    auto cache = open();
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_FALSE(cache->get("missing").has_value());
    cache->insert("a", "alpha");
    cache->insert("b", QByteArray(3, '\0'));
    EXPECT_EQ(cache->get("a"), QByteArray("alpha"));
    EXPECT_EQ(cache->get("b"), QByteArray(3, '\0'));
    EXPECT_EQ(cache->currentSize(), 8u);
    EXPECT_EQ(cache->path(), QDir(folder()).absolutePath());
}

TEST_F(LruFileCacheTest, EvictsLeastRecentlyUsedFirst)
{
    auto cache = open(30);
    cache->insert("a", QByteArray(10, 'a'));
    cache->insert("b", QByteArray(10, 'b'));
    cache->insert("c", QByteArray(10, 'c'));
    ASSERT_TRUE(cache->get("a").has_value()); // a is now the most recent
    cache->insert("d", QByteArray(10, 'd'));
    EXPECT_EQ(cache->keys(), keyList({"d", "a", "c"}));
    EXPECT_FALSE(cache->get("b").has_value());
    EXPECT_EQ(cache->currentSize(), 30u);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(LruFileCache::entryFileName("b"))));

    cache->setMaxSize(15);
    EXPECT_EQ(cache->keys(), keyList({"d"}));
    EXPECT_EQ(cache->currentSize(), 10u);
}

TEST_F(LruFileCacheTest, ZeroLimitEvictsAtOnce)
{
    auto cache = open(0);
    cache->insert("k", "data");
    EXPECT_TRUE(cache->keys().isEmpty());
    EXPECT_EQ(cache->currentSize(), 0u);
    EXPECT_FALSE(cache->get("k").has_value());
}

TEST_F(LruFileCacheTest, ReplacingABlobAdjustsTheSize)
{
    auto cache = open();
    cache->insert("k", QByteArray(100, 'x'));
    cache->insert("other", QByteArray(7, 'o'));
    cache->insert("k", QByteArray(40, 'y'));
    EXPECT_EQ(cache->currentSize(), 47u);
    EXPECT_EQ(cache->get("k"), QByteArray(40, 'y'));
}

TEST_F(LruFileCacheTest, GetOfAVanishedFileKeepsTheOrder)
{
    auto cache = open();
    cache->insert("a", "1");
    cache->insert("b", "2");
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(LruFileCache::entryFileName("a"))));
    EXPECT_FALSE(cache->get("a").has_value());
    EXPECT_EQ(cache->keys(), keyList({"b", "a"}));
}

// A blob removed behind the cache's back must not leave its size counted,
// or the cache would stay "full" and evict every new blob.
TEST_F(LruFileCacheTest, VanishedFilesDoNotInflateTheSize)
{
    auto cache = open(20);
    cache->insert("a", QByteArray(10, 'a'));
    cache->insert("b", QByteArray(10, 'b'));
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(LruFileCache::entryFileName("a"))));
    cache->insert("c", QByteArray(10, 'c'));
    EXPECT_EQ(cache->keys(), keyList({"c", "b"}));
    EXPECT_EQ(cache->currentSize(), 20u);
    cache->insert("d", QByteArray(5, 'd'));
    EXPECT_EQ(cache->keys(), keyList({"d", "c"}));
    EXPECT_EQ(cache->currentSize(), 15u);
}

TEST_F(LruFileCacheTest, IndexIsRewrittenEveryTenthTouch)
{
    auto cache = open();
    for (char c = 'a'; c < 'a' + 9; ++c)
        cache->insert(QByteArray(1, c), "x");
    EXPECT_FALSE(QFile::exists(indexPath()));
    cache->insert("j", "x");
    EXPECT_EQ(indexOnDisk(), cache->keys());
    EXPECT_EQ(indexOnDisk().first(), QByteArray("j"));

    const QList<QByteArray> written = indexOnDisk();
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(cache->get("a").has_value());
    EXPECT_EQ(indexOnDisk(), written);
    ASSERT_TRUE(cache->get("b").has_value());
    EXPECT_EQ(indexOnDisk().mid(0, 2), keyList({"b", "a"}));
}

TEST_F(LruFileCacheTest, OrderAndSizeSurviveReopening)
{
    {
        auto cache = open();
        cache->insert("old", "123");
        cache->insert("new", "4567");
        ASSERT_TRUE(cache->get("old").has_value());
    }
    auto cache = open();
    EXPECT_EQ(cache->keys(), keyList({"old", "new"}));
    EXPECT_EQ(cache->currentSize(), 7u);
    EXPECT_EQ(cache->get("new"), QByteArray("4567"));
}

TEST_F(LruFileCacheTest, LoadingDropsKeysWithoutFilesAndDoesNotEvict)
{
    {
        auto cache = open(100);
        cache->insert("a", QByteArray(60, 'a'));
        cache->insert("b", QByteArray(60, 'b')); // evicts a
        cache->insert("c", QByteArray(30, 'c'));
    }
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(LruFileCache::entryFileName("c"))));
    auto cache = open(10);
    EXPECT_EQ(cache->keys(), keyList({"b"}));
    EXPECT_EQ(cache->currentSize(), 60u);
    cache->setMaxSize(100);
    EXPECT_EQ(cache->keys(), keyList({"b"}));
}

TEST_F(LruFileCacheTest, DamagedIndexLosesOnlyTheCache)
{
    {
        auto cache = open();
        cache->insert("a", "alpha");
        cache->insert("b", "beta");
    }
    ASSERT_TRUE(QFile::exists(QDir(folder()).filePath(LruFileCache::entryFileName("a"))));
    QFile userFile(QDir(folder()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(userFile.open(QIODevice::WriteOnly));
    userFile.write("keep me");
    userFile.close();

    QFile index(indexPath());
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(Zdk::encodeCacheIndex(keyList({"a", "b"})).left(9)); // cut inside "b"
    index.close();

    auto cache = open();
    EXPECT_TRUE(cache->keys().isEmpty());
    EXPECT_EQ(cache->currentSize(), 0u);
    EXPECT_FALSE(cache->get("a").has_value());
    EXPECT_EQ(filesInFolder(), QStringList({QStringLiteral("cache_data"), QStringLiteral("notes.txt")}));
}

TEST(LruCacheIndexTest, DecoderRejectsWhatTheWriterCannotProduce)
{
    const QList<QByteArray> keys = {QByteArray("x"), QByteArray(), QByteArray(300, '\xff')};
    const QByteArray encoded = Zdk::encodeCacheIndex(keys);
    ASSERT_EQ(Zdk::decodeCacheIndex(encoded).value_or(QList<QByteArray>{}), keys);
    EXPECT_TRUE(Zdk::decodeCacheIndex(QByteArray()).has_value());

    EXPECT_FALSE(Zdk::decodeCacheIndex(encoded.left(encoded.size() - 1)).has_value());
    EXPECT_FALSE(Zdk::decodeCacheIndex(QByteArray::fromHex("7fffffff00")).has_value());
    EXPECT_FALSE(Zdk::decodeCacheIndex(QByteArray::fromHex("00")).has_value());
    EXPECT_FALSE(Zdk::decodeCacheIndex(Zdk::encodeCacheIndex(keyList({"k", "k"}))).has_value());
}

// Keys are arbitrary bytes: none may write, read or delete outside the folder,
// nor overwrite the index.
TEST_F(LruFileCacheTest, HostileKeysStayInsideTheFolder)
{
    QFile outside(m_root.filePath(QStringLiteral("victim")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("precious");
    outside.close();

    const QList<QByteArray> keys = {
        "../victim", "/etc/passwd", "..", ".", "", "cache_data", "a/b", QByteArray("nul\0byte", 8),
        QByteArray(5000, 'k'), QByteArray("\xc3\x28\xff"), "C:\\Windows\\x", "UPPER", "upper",
    };
    {
        auto cache = open(1 << 20);
        for (const QByteArray& key : keys)
            cache->insert(key, "v:" + key);
        for (const QByteArray& key : keys)
            EXPECT_EQ(cache->get(key), "v:" + key) << key.left(20).toStdString();
    }
    EXPECT_EQ(QDir(m_root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("cache"), QStringLiteral("victim")}));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("precious"));
    EXPECT_EQ(filesInFolder().size(), keys.size() + 1);

    auto cache = open(1);
    EXPECT_EQ(cache->keys().size(), keys.size()); // the index survived every key
    cache->insert("last", "x");
    EXPECT_EQ(cache->keys(), keyList({"last"}));
    EXPECT_EQ(filesInFolder().size(), 2);
    outside.close();
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("precious"));
}

TEST_F(LruFileCacheTest, SetPathMovesToAnotherFolderAndKeepsTheOldIndex)
{
    auto cache = open();
    cache->insert("first", "1");
    cache->setPath(folder() + QStringLiteral("/../cache")); // the same folder
    EXPECT_EQ(cache->keys(), keyList({"first"}));

    const QString other = m_root.filePath(QStringLiteral("other"));
    cache->setPath(other);
    EXPECT_EQ(cache->path(), other);
    EXPECT_TRUE(cache->keys().isEmpty());
    cache->insert("second", "2");
    EXPECT_TRUE(QFile::exists(QDir(other).filePath(LruFileCache::entryFileName("second"))));

    cache->setPath(folder());
    EXPECT_EQ(cache->keys(), keyList({"first"}));
    EXPECT_EQ(cache->get("first"), QByteArray("1"));
}

// Worker threads and the GUI thread share one cache: whatever the
// interleaving, the listed keys, their files and the total agree.
TEST_F(LruFileCacheTest, ConcurrentUseKeepsFilesAndSizeConsistent)
{
    auto cache = open(2000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            std::mt19937 random(t);
            for (int i = 0; i < 300; ++i) {
                const QByteArray key = QByteArray::number(int(random() % 40));
                if (random() % 2)
                    cache->insert(key, QByteArray(int(random() % 200), char('a' + t)));
                else
                    cache->get(key);
            }
        });
    for (auto& thread : threads)
        thread.join();

    const QList<QByteArray> keys = cache->keys();
    std::uint64_t total = 0;
    QStringList names = {QStringLiteral("cache_data")};
    for (const QByteArray& key : keys) {
        const QFileInfo info(QDir(folder()).filePath(LruFileCache::entryFileName(key)));
        ASSERT_TRUE(info.isFile()) << key.toStdString();
        total += std::uint64_t(info.size());
        names.append(info.fileName());
    }
    EXPECT_EQ(cache->currentSize(), total);
    EXPECT_LE(total, 2000u);
    names.sort();
    QStringList onDisk = filesInFolder();
    onDisk.removeAll(QStringLiteral("cache_data"));
    onDisk.append(QStringLiteral("cache_data"));
    onDisk.sort();
    EXPECT_EQ(onDisk, names);
}

// Random operations against a plain model of the recency list.
TEST_F(LruFileCacheTest, RandomOperationsMatchAModel)
{
    constexpr std::uint64_t kLimit = 200;
    auto cache = open(kLimit);
    QList<QPair<QByteArray, int>> model; // most recent first
    std::mt19937 random(1234);
    for (int step = 0; step < 600; ++step) {
        const QByteArray key = QByteArray::number(int(random() % 12));
        const auto found = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
        if (random() % 3 == 0) {
            const auto result = cache->get(key);
            ASSERT_EQ(result.has_value(), found != model.end()) << step;
            if (found != model.end())
                model.move(int(found - model.begin()), 0);
        } else {
            const int size = int(random() % 60);
            if (found != model.end())
                model.erase(found);
            model.prepend({key, size});
            cache->insert(key, QByteArray(size, 'x'));
            std::uint64_t total = 0;
            for (const auto& e : model)
                total += std::uint64_t(e.second);
            while (!model.isEmpty() && total > kLimit) {
                total -= std::uint64_t(model.last().second);
                model.removeLast();
            }
        }
        QList<QByteArray> expected;
        std::uint64_t total = 0;
        for (const auto& e : model) {
            expected.append(e.first);
            total += std::uint64_t(e.second);
        }
        ASSERT_EQ(cache->keys(), expected) << step;
        ASSERT_EQ(cache->currentSize(), total) << step;
        if (step % 100 == 99) {
            cache.reset();
            cache = open(kLimit);
            ASSERT_EQ(cache->keys(), expected) << "reopened at " << step;
        }
    }
}

} // namespace
