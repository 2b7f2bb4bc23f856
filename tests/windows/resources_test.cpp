// The version block, icon and manifest read back from the program that stands for tamrik_pos.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring harnessPath()
{
    wchar_t path[MAX_PATH];
    std::wstring folder(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\tamrik_pos_harness.exe";
}

TEST(ResourcesTest, VersionBlockNamesTheProgramAndItsVersion)
{
    const std::wstring path = harnessPath();
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, DWORD(block.size()), block.data()));
    const std::vector<std::pair<std::wstring, std::wstring>> strings{
        {L"CompanyName", L"com.tamrik"},  {L"ProductName", L"Tamrik POS"},          {L"FileDescription", L"Tamrik POS"},
        {L"InternalName", L"tamrik_pos"}, {L"OriginalFilename", L"tamrik_pos.exe"}, {L"FileVersion", L"1.0.9+10"},
        {L"ProductVersion", L"1.0.9+10"},
    };
    for (const auto &[name, expected] : strings) {
        wchar_t *value = nullptr;
        UINT length = 0;
        const std::wstring query = L"\\StringFileInfo\\040904b0\\" + name;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void **>(&value), &length));
        EXPECT_EQ(std::wstring(value), expected);
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(10, 9));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(10, 9));
}

TEST(ResourcesTest, IconGroupAndManifest)
{
    HMODULE program = LoadLibraryExW(harnessPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    EXPECT_TRUE(FindResourceW(program, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)));   // RT_GROUP_ICON
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_TRUE(manifest);
    const auto *text = static_cast<const char *>(LockResource(LoadResource(program, manifest)));
    const std::string xml(text, SizeofResource(program, manifest));
    EXPECT_NE(xml.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(xml.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(xml.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos); // Windows 10
    FreeLibrary(program);
}

} // namespace
