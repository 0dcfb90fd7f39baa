#pragma once

#include <string>
#include <vector>

// The user's folders as the XDG base-directory rules define them, read from the
// environment on every call so that tests can run in a temporary home.
namespace xdg {

std::string home();       // $HOME, else the password database entry
std::string dataHome();   // $XDG_DATA_HOME, default ~/.local/share
std::string configHome(); // $XDG_CONFIG_HOME, default ~/.config
std::string cacheHome();  // $XDG_CACHE_HOME, default ~/.cache
std::vector<std::string> dataDirs(); // $XDG_DATA_DIRS, default /usr/local/share:/usr/share
std::vector<std::string> configDirs(); // $XDG_CONFIG_DIRS, default /etc/xdg
std::string runtimeDir(); // $XDG_RUNTIME_DIR, empty when unset

} // namespace xdg
