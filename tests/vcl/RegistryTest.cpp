// TRegistry on a per-user store of its own: keys and values survive the object and
// the process, paths and names match without regard to case, changes are written
// whole (temporary file, then rename, so a write cut short loses nothing) and a store
// that cannot be written raises.
#include "platform/vcl/Registry.h"
#include "platform/win/system/RegistryStore.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantaro {
namespace {

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vantaro-registry-test-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<RegistryStore>((dir / "registry").string());
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<RegistryStore> store;
};

TEST_F(Registry, KeysAndValuesWithAnyCaseAndPathsFromTheRootOrTheOpenKey) {
    TRegistry reg(*store);
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists("\\Control Panel\\Desktop"));
    EXPECT_FALSE(reg.OpenKey("\\Control Panel\\Desktop", false)) << "not created without CanCreate";
    EXPECT_FALSE(store->KeyExists("Control Panel"));
    ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop", true));
    EXPECT_TRUE(reg.KeyExists("\\control panel"));
    EXPECT_FALSE(reg.ValueExists("WallPaper"));
    EXPECT_EQ(reg.ReadString("WallPaper"), "");
    reg.WriteString("WallPaper", "/pictures/a b \"c\"\\d\nnext.png");
    EXPECT_TRUE(reg.ValueExists("wallpaper"));
    EXPECT_EQ(reg.ReadString("Wallpaper"), "/pictures/a b \"c\"\\d\nnext.png");
    reg.WriteString("wallPAPER", "/pictures/b.png");  // the same value, its first spelling kept
    EXPECT_EQ(store->ValueNames("Control Panel\\Desktop"), std::vector<std::string>{"WallPaper"});
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey("CONTROL PANEL", false));
    EXPECT_TRUE(reg.OpenKey("Desktop", false)) << "relative to the open key";
    EXPECT_EQ(reg.ReadString("WallPaper"), "/pictures/b.png");
    EXPECT_TRUE(reg.DeleteValue("WALLPAPER"));
    EXPECT_FALSE(reg.ValueExists("WallPaper"));
    EXPECT_TRUE(reg.DeleteKey("\\Control Panel"));
    EXPECT_FALSE(reg.KeyExists("\\Control Panel\\Desktop")) << "subkeys go with their key";
    EXPECT_THROW(reg.SetRootKey(0x80000002u), ERegistryException);
}

TEST_F(Registry, SurvivesTheProcessAndIsSeenByAnother) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRegistry reg(*store);
        reg.OpenKey("\\Software\\Test", true);
        reg.WriteString("Written", "by the child");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TRegistry reg(*store);
    ASSERT_TRUE(reg.OpenKey("\\software\\test", false));
    EXPECT_EQ(reg.ReadString("written"), "by the child");
    // Written whole: no temporary file is left beside the store.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == "registry" ? "" : ".lock") << entry.path();
}

TEST_F(Registry, AStoreThatCannotBeWrittenRaisesAndKeepsItsContents) {
    TRegistry reg(*store);
    reg.OpenKey("\\Control Panel\\Desktop", true);
    reg.WriteString("WallPaper", "/pictures/kept.png");
    // Where the store's directory should be there is a file: nothing can be written.
    std::ofstream(dir / "file") << "x";
    RegistryStore blocked((dir / "file" / "registry").string());
    TRegistry broken(blocked);
    EXPECT_THROW(broken.OpenKey("\\Control Panel", true), ERegistryException);
    EXPECT_THROW(broken.WriteString("WallPaper", "/pictures/lost.png"), ERegistryException);
    EXPECT_EQ(reg.ReadString("WallPaper"), "/pictures/kept.png");
}

TEST_F(Registry, AWriteCutShortLeavesTheOldStoreWhole) {
    store->WriteString("Control Panel\\Desktop", "WallPaper", "/pictures/kept.png");
    const std::string before = Contents(dir / "registry");
    // A child whose files may not grow past 16 KiB writes a store of 1 MiB over the old one;
    // the value's name sorts first, so a store written in place would lose WallPaper.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{16 * 1024, 16 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
        try {
            store->WriteString("Control Panel\\Desktop", "Big", std::string(1 << 20, 'x'));
        } catch (const RegistryStoreError&) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    EXPECT_EQ(Contents(dir / "registry"), before);
    EXPECT_EQ(store->ReadString("Control Panel\\Desktop", "WallPaper"), "/pictures/kept.png");
}

}  // namespace
}  // namespace vantaro
