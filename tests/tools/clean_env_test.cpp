// Every test runs in an environment the build sets, whatever session ctest was started from:
// nothing of the caller's reaches it (its display, Wayland socket, session bus, Qt scale,
// font DPI, platform theme, style or cursor settings), and its home and runtime folder are
// the build's own, so no library finds the caller's configuration, Wayland socket or bus
// there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

extern char** environ;

namespace {

// The variables the build gives a test; anything else came from the caller.
const std::set<std::string> kTestVariables = {
    "PATH", "LANG", "TZ", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
    "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "NO_AT_BRIDGE", "UBSAN_OPTIONS",
    "LSAN_OPTIONS", "QT_QPA_PLATFORM",
};

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(CleanEnvTest, NoVariableOfTheCallersReachesTheTest) {
    for (char** entry = environ; *entry; ++entry) {
        const std::string assignment(*entry);
        const std::string name = assignment.substr(0, assignment.find('='));
        EXPECT_TRUE(kTestVariables.count(name)) << "the caller's " << assignment;
    }
}

TEST(CleanEnvTest, HomeAndRuntimeFolderAreTheBuildsOwn) {
    const std::string folder = PELVARO_TEST_ENV_DIR;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        EXPECT_TRUE(starts_with(variable(name), folder + "/home")) << name << "=" << variable(name);

    const std::string runtime = variable("XDG_RUNTIME_DIR");
    EXPECT_EQ(runtime, folder + "/runtime");
    struct stat info {};
    ASSERT_EQ(::stat(runtime.c_str(), &info), 0) << runtime;
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a runtime folder others can enter is refused by Qt";
}

TEST(CleanEnvTest, TheSessionBusAddressLeadsNowhere) {
    // Unset, a library would look for a bus in the runtime folder or start one on the
    // display; this address names a socket in the build's runtime folder that nobody opens.
    const std::string address = variable("DBUS_SESSION_BUS_ADDRESS");
    const std::string prefix = "unix:path=" + variable("XDG_RUNTIME_DIR") + "/";
    ASSERT_TRUE(starts_with(address, prefix)) << address;
    struct stat info {};
    EXPECT_NE(::stat(address.substr(std::string("unix:path=").size()).c_str(), &info), 0)
        << address << " exists";
}

}  // namespace
