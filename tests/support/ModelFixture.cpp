/*
 * Wires a LauncherModel to parts the fixture owns, so that a test controls time, scans and disk
 * errors. The store exists from construction on, but the model only after makeModel, which must
 * run before any helper that reads the model. Store and model share one virtual queue as their
 * clock, and the callbacks read the fixture's fields when called, so a test can change those
 * fields midway.
 */
#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/LaunchItemJson.h"
#include "localization/L.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>

namespace {

bool named(const std::string& path, const std::string& name)
{
    // An empty name matches every path; otherwise only the last path component is compared.
    return name.empty() || std::filesystem::path(path).filename() == name;
}

atomic_file::WriteError writeError(int error)
{
    return atomic_file::WriteError {{std::strerror(error)}, error};
}

} // namespace

ModelFixture::ModelFixture()
{
    L::setLanguage(AppLanguage::en);
    store = std::make_unique<CountingLayoutStore>(storeOptions());
}

LayoutStore::Options ModelFixture::storeOptions()
{
    LayoutStore::Options options;
    options.supportDirectory = (home / "support").string();
    options.log = [](const std::string&) { };
    options.now = [this] { return queue.now(); };
    options.writeFile = [this](const std::string& path, std::string_view bytes) -> atomic_file::WriteResult {
        if (failingWrites && named(path, failingFile))
            return writeError(*failingWrites);
        return atomic_file::write(path, bytes);
    };
    options.removeFile = [this](const std::string& path) -> atomic_file::WriteResult {
        if (failingWrites && named(path, failingFile))
            return writeError(*failingWrites);
        // With an error_code, remove does not throw, and a file that is already gone counts as
        // success.
        std::error_code error;
        std::filesystem::remove(path, error);
        if (error)
            return writeError(error.value());
        return {};
    };
    return options;
}

ModelFixture::~ModelFixture() = default;

LauncherModel& ModelFixture::makeModel()
{
    LauncherModelEnvironment environment {
        .mainQueue = queue,
        .clock = queue,
        .preferences = *modelPreferences,
        .backgroundRunner = runner,
        .layoutStore = *store,
        .scan = [this] {
            ++scanCount;
            return installed;
        },
        .syncIcons = [this](const std::vector<AppInfo>&) { ++iconSyncs; },
        .homeFolder = [this] { return home.str(); },
    };
    // On a second call this destroys the previous model, so references to it dangle.
    m_model = std::make_unique<LauncherModel>(std::move(environment));
    m_model->addObserver(&window);
    return *m_model;
}

LauncherModel& ModelFixture::makeModel(std::string_view savedLayoutText)
{
    const Layout saved = layout_text::parse(savedLayoutText);
    EXPECT_TRUE(store->saveAndWait(saved));
    // A test that fills installed beforehand keeps its own list, which may differ from the saved
    // layout.
    if (installed.empty()) {
        for (const auto& path : allPaths(saved)) {
            // For "/apps/Gimp.desktop" slash is 5 and dot is 10, so 4 characters from 6 on give
            // "Gimp".
            const auto slash = path.find_last_of('/');
            const auto dot = path.find_last_of('.');
            installed.push_back({path, path.substr(slash + 1, dot - slash - 1), std::nullopt});
        }
    }
    return makeModel();
}

std::string ModelFixture::savedLayout()
{
    const auto bytes = atomic_file::read(store->layoutPath());
    if (!bytes)
        return "<none>";
    // Text that is not JSON throws in parse, while JSON that readLayout rejects gives a false
    // result; both end as "<unreadable>".
    try {
        const auto items = launch_item_json::readLayout(nlohmann::json::parse(*bytes));
        return items ? describe(items.value()) : "<unreadable>";
    } catch (const nlohmann::json::exception&) {
        return "<unreadable>";
    }
}

Uuid ModelFixture::folderID(std::string_view name) const
{
    const Folder* folder = layout_text::folderNamed(m_model->items(), name);
    // EXPECT_NE does not stop the test, so the null case still needs a value to return.
    EXPECT_NE(folder, nullptr) << "no folder named " << name;
    return folder != nullptr ? folder->id : Uuid {};
}

void ModelFixture::layOut(double width, double height)
{
    m_model->setSize({width, height});
}

std::optional<std::string> ModelFixture::pendingDwell() const
{
    if (const auto& pending = m_model->pendingDwell())
        return pending->toString();
    return std::nullopt;
}
