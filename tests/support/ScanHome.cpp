/*
 * Makes a uniquely named folder and points the environment at paths beneath it; the subfolders are
 * not created here.
 */
#include "support/ScanHome.h"

#include <cstdlib>
#include <vector>

std::filesystem::path makeScanHome(ScopedEnvironment& environment, const std::string& name)
{
    std::string pattern = "/tmp/tilewarden-" + name + "-XXXXXX";
    // mkdtemp() replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        return {};
    // Resolves symbolic links, so the variables and the returned root share one real path.
    const std::filesystem::path root = std::filesystem::canonical(buffer.data());
    environment.set("HOME", (root / "home").string());
    environment.set("XDG_DATA_HOME", (root / "data").string());
    environment.set("XDG_DATA_DIRS", (root / "sys").string() + ":" + (root / "sys2").string());
    environment.set("XDG_CONFIG_HOME", (root / "config").string());
    environment.set("XDG_CURRENT_DESKTOP", "TilewardenTest");
    environment.set("LC_ALL", "C");
    for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LANG"})
        environment.unset(variable);
    return root;
}
