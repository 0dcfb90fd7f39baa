/*
 * Gets a download object by opening a shared library at run time and calling the factory function
 * it exports. The folders are tried in order until one yields a factory; reasons for failure are
 * gathered on the way and surface only when none does. Factories are remembered by file path, so
 * each later download from that path reuses the loaded library.
 */
#include "shell/updates/FeedDownloadLoader.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <filesystem>
#include <map>

#ifndef TILEWARDEN_MODULE_FOLDER
// An absolute path here replaces the installation prefix, since joining paths with / drops the
// left side then.
#define TILEWARDEN_MODULE_FOLDER "lib/tilewarden/modules"
#endif

namespace feed_download_loader {

namespace {

using Factory = FeedDownload* (*)();

} // namespace

std::vector<std::string> folders()
{
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    return {program.string(), (program.parent_path() / TILEWARDEN_MODULE_FOLDER).string()};
}

Expected<std::unique_ptr<FeedDownload>> load(const std::vector<std::string>& folders)
{
    // A module stays loaded for the whole run: its classes are registered with Qt as it
    // loads, and unloading it would leave that registry pointing nowhere.
    static std::map<std::string, Factory> loaded;
    std::string tried;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string file = (std::filesystem::path(folder) / moduleFileName).string();
        // Comes before the disk check, so a loaded module still serves after its file is removed.
        if (const auto found = loaded.find(file); found != loaded.end())
            return std::unique_ptr<FeedDownload>(found->second());
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        // RTLD_NOW makes unresolved functions fail here, where the next folder can still be tried,
        // not at a later call.
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = ::dlerror();
            tried += "\n" + file + ": " + (why != nullptr ? why : "cannot be loaded");
            continue;
        }
        const auto factory = reinterpret_cast<Factory>(::dlsym(module, "tilewarden_make_feed_download"));
        if (factory == nullptr) {
            tried += "\n" + file + ": not the network module";
            continue;
        }
        loaded.emplace(file, factory);
        return std::unique_ptr<FeedDownload>(factory());
    }
    std::string looked;
    for (const std::string& folder : folders)
        looked += (looked.empty() ? "" : ", ") + folder;
    return Error {std::string("the network module ") + moduleFileName + " is missing (looked in " + looked + ")"
                  + tried};
}

} // namespace feed_download_loader
