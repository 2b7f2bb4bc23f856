// The DPAPI store on a real file in a temporary folder: round trips, what the file holds, and the files
// that it must refuse and keep.
#include "dpapi_secure_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tamrik {
namespace {

using Bytes = std::vector<char>;

// Runs the encrypted store against a real file and checks both its answers and the bytes left on
// disk. SetUp gives each test a path that does not exist yet, and TearDown clears it. A test
// either lets the store write the file or plants bytes with putFile, calls the store, then looks
// at the raw result through fileBytes. Failed reads are expected to throw SecureStoreError, while
// failed writes and removals return false.
class DpapiSecureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its result with a backslash, so the name follows directly. The process
        // id separates test programs running side by side, and the counter separates tests within
        // one process.
        _folder = std::wstring(temp) + L"tamrik-store-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(++_count);
        // The store makes its own folder.
        _path = _folder + L"\\nested\\secure_store.dat";
    }

    void TearDown() override
    {
        // The order runs from the inside out, because RemoveDirectoryW removes only empty folders.
        // Results are ignored since a test may have made none of these.
        DeleteFileW(_path.c_str());
        RemoveDirectoryW((_path + L".tmp").c_str());
        RemoveDirectoryW((_folder + L"\\nested").c_str());
        RemoveDirectoryW(_folder.c_str());
    }

    // A file that is missing or cannot be opened gives an empty result, just like a file of zero
    // bytes.
    Bytes fileBytes() const
    {
        std::ifstream file(_path.c_str(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }

    void putFile(const Bytes &bytes) const
    {
        CreateDirectoryW(_folder.c_str(), nullptr);
        CreateDirectoryW((_folder + L"\\nested").c_str(), nullptr);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the store reads them. Truncation makes an empty vector leave a file of zero
        // bytes.
        std::ofstream(_path.c_str(), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

    static bool contains(const Bytes &haystack, const std::string &needle)
    {
        return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
    }

    std::wstring _folder;
    std::wstring _path;
    static inline int _count = 0;
};

const std::string arabicUser = R"({"id":"u1","name":"سارة الحربي","role":"cashier"})";
// The space after \x01 ends the hex escape; a hex digit there would be taken into it.
const std::string escaped = "line\nbreak \"quoted\" back\\slash \x01 tab\t";

TEST_F(DpapiSecureStoreTest, WritesReadsDeletesAndRewrites)
{
    DpapiSecureStore store(_path);
    EXPECT_EQ(store.readAll(), StringMap{}); // no file: an empty store
    EXPECT_EQ(store.read("tamrik_access"), std::nullopt);

    ASSERT_TRUE(store.write("tamrik_access", "access-token-7f3a"));
    ASSERT_TRUE(store.write("tamrik_user", arabicUser));
    ASSERT_TRUE(store.write("مفتاح", escaped));
    // A new store object has to take its entries from the file, so this checks what was saved and
    // not what the first object may remember.
    EXPECT_EQ(DpapiSecureStore(_path).readAll(),
              (StringMap{{"tamrik_access", "access-token-7f3a"}, {"tamrik_user", arabicUser}, {"مفتاح", escaped}}));

    ASSERT_TRUE(store.remove("tamrik_access"));
    EXPECT_EQ(store.read("tamrik_access"), std::nullopt);
    // Removing a key that is absent counts as success, unlike a removal from a file that cannot be
    // opened.
    EXPECT_TRUE(store.remove("never there"));
    ASSERT_TRUE(store.write("tamrik_user", "{}"));
    EXPECT_EQ(DpapiSecureStore(_path).readAll(), (StringMap{{"tamrik_user", "{}"}, {"مفتاح", escaped}}));
    // Each good write replaced the file whole and left no temporary file behind.
    EXPECT_EQ(GetFileAttributesW((_path + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DpapiSecureStoreTest, TheFileHoldsNoneOfThePlainText)
{
    DpapiSecureStore store(_path);
    ASSERT_TRUE(store.write("tamrik_refresh", "refresh-secret-91c2"));
    ASSERT_TRUE(store.write("tamrik_user", arabicUser));
    const Bytes bytes = fileBytes();
    // An empty result would pass every search below without proving anything.
    ASSERT_FALSE(bytes.empty());
    for (const char *plain : {"refresh-secret-91c2", "tamrik_refresh", "tamrik_user", "cashier", "سارة"})
        EXPECT_FALSE(contains(bytes, plain)) << plain;
}

TEST_F(DpapiSecureStoreTest, AFileThatDoesNotOpenIsAnErrorAndIsKept)
{
    DpapiSecureStore store(_path);
    ASSERT_TRUE(store.write("tamrik_access", "a"));
    const Bytes good = fileBytes();
    // The last bytes are the blob's signature, those before them the encrypted text.
    auto flippedAt = [&good](std::size_t fromEnd) {
        Bytes bytes = good;
        // Distances count from 1, so flippedAt(1) changes the last byte. The exclusive or flips a
        // single bit, which guarantees a byte different from the good one.
        bytes[bytes.size() - fromEnd] = char(bytes[bytes.size() - fromEnd] ^ 0x01);
        return bytes;
    };
    const std::vector<std::pair<const char *, Bytes>> cases{
        {"empty", {}},
        {"truncated", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"flipped signature byte", flippedAt(1)},
        {"flipped cipher byte", flippedAt(30)},
        {"not DPAPI", Bytes{'{', '"', 'k', '"', ':', '"', 'v', '"', '}'}},
    };
    for (const auto &[name, bytes] : cases) {
        putFile(bytes);
        EXPECT_THROW(store.readAll(), SecureStoreError) << name;
        EXPECT_THROW(store.read("tamrik_access"), SecureStoreError) << name;
        // Changing one key needs the other entries first, so a file that cannot be read must stop
        // the change rather than be replaced by a store holding just this key.
        EXPECT_FALSE(store.write("tamrik_access", "b")) << name;
        EXPECT_FALSE(store.remove("tamrik_access")) << name;
        // Compared after all four calls, so a change made by one of them shows here.
        EXPECT_EQ(fileBytes(), bytes) << name;
    }
}

TEST_F(DpapiSecureStoreTest, AWriteThatFailsLeavesTheOldFileWhole)
{
    DpapiSecureStore store(_path);
    ASSERT_TRUE(store.write("tamrik_access", "old"));
    const Bytes before = fileBytes();
    // The temporary file cannot be made where a folder stands.
    ASSERT_TRUE(CreateDirectoryW((_path + L".tmp").c_str(), nullptr));
    EXPECT_FALSE(store.write("tamrik_access", "new"));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(store.read("tamrik_access"), "old");
}

TEST_F(DpapiSecureStoreTest, ReplaceAllTakesThePlaceOfAFileThatDoesNotOpen)
{
    putFile(Bytes{'n', 'o', 't', ' ', 'D', 'P', 'A', 'P', 'I'});
    DpapiSecureStore store(_path);
    ASSERT_THROW(store.readAll(), SecureStoreError);
    // Unlike write, replaceAll gives the whole content, so it needs nothing from the old file.
    ASSERT_TRUE(store.replaceAll({{"tamrik_access", "fresh"}}));
    EXPECT_EQ(store.readAll(), (StringMap{{"tamrik_access", "fresh"}}));
    EXPECT_FALSE(contains(fileBytes(), "fresh"));
}

TEST_F(DpapiSecureStoreTest, DefaultPathIsInTheRoamingFolderOfTheProgram)
{
    const std::wstring path = DpapiSecureStore::defaultPath();
    const std::wstring tail = L"\\com.tamrik\\Tamrik POS\\secure_store.dat";
    // Stops the test before the unsigned subtraction below could wrap around on a path shorter
    // than the tail.
    ASSERT_GT(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    EXPECT_NE(path.find(L"\\AppData\\Roaming\\"), std::wstring::npos);
}

} // namespace
} // namespace tamrik
