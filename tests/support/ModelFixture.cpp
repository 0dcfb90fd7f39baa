#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/LaunchItemJson.h"
#include "localization/L.h"

#include <nlohmann/json.hpp>



ModelFixture::ModelFixture()
{
    L::setLanguage(AppLanguage::en);
    LayoutStore::Options options;
    options.supportDirectory = (home / "support").string();
    options.log = [](const std::string&) { };
    options.now = [this] { return queue.now(); };
    store = std::make_unique<CountingLayoutStore>(std::move(options));
}

ModelFixture::~ModelFixture() = default;

LauncherModel& ModelFixture::makeModel()
{
    LauncherModelEnvironment environment {
        .mainQueue = queue,
        .clock = queue,
        .preferences = preferences,
        .backgroundRunner = runner,
        .layoutStore = *store,
        .scan = [this] {
            ++scanCount;
            return installed;
        },
        .syncIcons = [this](const std::vector<AppInfo>&) { ++iconSyncs; },
        .homeFolder = [this] { return home.str(); },
    };
    m_model = std::make_unique<LauncherModel>(std::move(environment));
    m_model->addObserver(&window);
    return *m_model;
}

LauncherModel& ModelFixture::makeModel(std::string_view savedLayoutText)
{
    const Layout saved = layout_text::parse(savedLayoutText);
    store->save(saved);
    if (installed.empty()) {
        for (const auto& path : allPaths(saved)) {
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
