#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dustmere::test {

// A fresh temporary folder with HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and
// XDG_CACHE_HOME pointing inside it, so nothing a test does reaches the real
// home folder, Trash or settings. The variables are restored and the folder
// removed when it goes away.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path dataHome() const { return root_ / "home/.local/share"; }
    std::filesystem::path configHome() const { return root_ / "home/.config"; }
    std::filesystem::path cacheHome() const { return root_ / "home/.cache"; }
    // A scratch folder for fixtures, beside the home folder.
    std::filesystem::path scratch() const { return root_ / "scratch"; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// The home of the GoogleTest test that is running (every test gets one).
const TestHome& currentTestHome();

// `relative` taken from the folder of the running test executable. CMake hands
// fixture folders to the tests this way, so that a test compiles the same in
// every checkout and ccache reuses it in another one.
std::filesystem::path besideExecutable(const std::filesystem::path& relative);

// Writes a file with the given contents, creating its folders.
void writeFile(const std::filesystem::path& path, std::string_view contents = {});
std::string readFile(const std::filesystem::path& path);

// Sets the modification time of the item itself (a link is not followed),
// leaving its access time; false when the system refuses.
bool setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

// Whether the file system of `folder` takes user extended attributes.
bool userAttributesWork(const std::filesystem::path& folder);

} // namespace dustmere::test
