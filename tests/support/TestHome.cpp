/*
 * Gives tests a throwaway home folder and a few file helpers. TestHome's constructor builds the
 * folder tree, then points the environment variables into it, keeping each old value in the map
 * that the destructor restores from before it deletes the tree. The environment belongs to the
 * whole process, so a TestHome has to exist before code that reads those variables and outlive its
 * use of them. The free functions keep no state and work on whatever path they are given.
 */
#include "TestHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dustmere::test {
namespace {

void chmodTree(const std::filesystem::path& root) {
    // Tests may leave folders without permissions; make them removable.
    std::error_code ec;
    // The walk reaches a folder before its contents and opens it only on the next increment, so
    // the chmod below comes in time for a folder with mode 000.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        // is_directory follows links and chmod does too, so without the link test a link to a
        // folder outside the tree would change that folder's mode.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            ::chmod(it->path().c_str(), 0755);
        }
    }
}

} // namespace

TestHome::TestHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dustmere-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so afterwards the pattern holds the real
    // folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    root_ = pattern;
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(cacheHome());
    std::filesystem::create_directories(scratch());
    const std::map<std::string, std::filesystem::path> variables{
        {"HOME", home()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_CACHE_HOME", cacheHome()},
    };
    for (const auto& [name, value] : variables) {
        const char* old = std::getenv(name.c_str());
        // An empty optional records "was not set", which differs from set to an empty text: the
        // destructor unsets the first and restores the second.
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

TestHome::~TestHome() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    chmodTree(root_);
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path besideExecutable(const std::filesystem::path& relative) {
    // Starts from the executable, not the working directory. The ".." parts are resolved on the
    // text alone: /b/tests with ../data gives /b/data.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / relative).lexically_normal();
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened inserts nothing, so a missing file reads as an empty string,
    // just like an empty one.
    out << in.rdbuf();
    return out.str();
}

bool setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    // Rounds down, not towards zero, because the nanosecond field may not be negative: 0.25 s
    // before the epoch becomes -1 s and 750000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {seconds.count(), static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool userAttributesWork(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".xattr-probe";
    writeFile(probe, "x");
    const bool works = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    std::filesystem::remove(probe);
    return works;
}

} // namespace dustmere::test
