// The resources built into magnifier.exe, read back from the file as Windows reads them: the
// manifest (DPI awareness, no elevation), the icon in all its sizes, the version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// An icon group resource: a header, then one entry per image (packed, as in the file).
#pragma pack(push, 2)
struct GroupEntry {
    // Two-byte packing makes an entry 14 bytes; default alignment would pad it to 16 and misplace
    // every entry after the first.
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
struct GroupHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

// Expects an absolute path, since the drive goes straight in front: "/b/m.exe" becomes
// "Z:\b\m.exe".
std::string windows_path(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return "Z:" + p;
}

// Maps the executable as plain data for each test, so its resources can be read without running
// its code.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << path << ": error " << GetLastError();
    }
    // GoogleTest calls this even after a fatal failure in SetUp, when module is still null.
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    // Returns a copy of one resource, or an empty string if it is not found, so callers check the
    // size before they read. Both arguments may be integer ids wrapped by MAKEINTRESOURCEA.
    std::string bytes(LPCSTR name, LPCSTR type) const {
        HRSRC found = FindResourceA(module, name, type);
        if (!found) return {};
        const void* data = LockResource(LoadResource(module, found));
        return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found))
                    : std::string();
    }

    // The version test passes this path to the version functions directly and does not go through
    // module.
    const std::string path = windows_path(MAGNIFIER_EXE);
    HMODULE module = nullptr;
};

TEST_F(Resources, TheManifestAsksForPerMonitorV2AndNoElevation) {
    const std::string manifest = bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(manifest.empty());
    // These are plain substring searches: the order of the elements is free, but the spelling and
    // quoting must match exactly.
    for (const char* part : {">PerMonitorV2</dpiAwareness>", ">true/pm</dpiAware>",
                             "level=\"asInvoker\"", "uiAccess=\"false\""})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST_F(Resources, TheIconGroupHoldsEverySizeAsALoadableIcon) {
    const std::string group = bytes("MAINICON", MAKEINTRESOURCEA(14));
    ASSERT_GE(group.size(), sizeof(GroupHeader));
    const auto* header = reinterpret_cast<const GroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    // The header's count must account for the whole resource: five images need 6 + 5 * 14 = 76
    // bytes. This also keeps the entry loop inside the string.
    ASSERT_EQ(group.size(), sizeof(GroupHeader) + header->count * sizeof(GroupEntry));
    const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
    std::set<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        const GroupEntry& e = entries[i];
        const int side = e.width ? e.width : 256;  // 0 stands for 256
        SCOPED_TRACE(side);
        sizes.insert(side);
        EXPECT_EQ(e.width, e.height);
        // The group holds only descriptions; the pixels of each image are a resource of their own,
        // found through the entry's id.
        const std::string image = bytes(MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3));
        ASSERT_EQ(image.size(), e.bytes);
        // The function takes a non-const pointer, hence the cast. Asking for `side` in both
        // directions requests the image at its own size.
        HICON icon = CreateIconFromResourceEx(
            reinterpret_cast<BYTE*>(const_cast<char*>(image.data())), DWORD(image.size()), TRUE,
            0x00030000, side, side, 0);
        ASSERT_NE(icon, nullptr);
        // GetIconInfo creates two new bitmaps that belong to the caller, so they are deleted
        // separately from the icon.
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, side);
        EXPECT_EQ(bitmap.bmHeight, side);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // The set ignores the order of the images in the group.
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 64, 256}));
}

TEST_F(Resources, TheVersionIsTheProjectsOwn) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The result points into `info`, which must therefore outlive `fixed` and, further down,
    // `value`.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(MAGNIFIER_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half packs two 16-bit parts: version 1.2.3 gives 0x00010002 here and 0x00030000 in the
    // low half, so the fourth part must be zero.
    EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
    for (const char* name : {"FileVersion", "ProductVersion", "OriginalFilename"}) {
        char* value = nullptr;
        ASSERT_TRUE(VerQueryValueA(info.data(),
                                   (std::string("\\StringFileInfo\\040904B0\\") + name).c_str(),
                                   reinterpret_cast<void**>(&value), &length))
            << name;
        // The strings are compared as text, so the two versions must equal MAGNIFIER_VERSION
        // exactly, not just in their numbers.
        EXPECT_STREQ(value, std::string(name) == "OriginalFilename" ? "magnifier.exe"
                                                                    : MAGNIFIER_VERSION)
            << name;
    }
}

}  // namespace
