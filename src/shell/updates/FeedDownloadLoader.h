#pragma once

#include "base/Expected.h"
#include "platform/FeedDownload.h"

#include <memory>
#include <string>
#include <vector>

// Loads the program's network module, which does the update checks' downloads, the first
// time one is needed: a start that checks nothing loads no network library (Qt Network,
// and through it Kerberos and the proxy library: a millisecond of every start and over a
// megabyte of memory). The module stays loaded once it is.
namespace feed_download_loader {

// The module's file name, as the build makes it.
inline constexpr const char* moduleFileName = "tilewarden-network.so";

// Where the module is looked for, in this order: beside the program (a build folder),
// then in the program's library folder of an installation (<prefix>/lib/tilewarden/modules
// for <prefix>/bin/tilewarden).
std::vector<std::string> folders();

// A download from the first of `folders` that has the module; an error naming what was
// tried when none has it or it cannot be loaded.
Expected<std::unique_ptr<FeedDownload>> load(const std::vector<std::string>& folders);

} // namespace feed_download_loader
