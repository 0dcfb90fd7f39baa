#pragma once

#include "catalog/LayoutStore.h"
#include "catalog/MemoryPreferencesStore.h"
#include "model/LauncherModel.h"
#include "support/FakePlatform.h"
#include "support/LayoutText.h"
#include "support/TempDir.h"
#include "support/VirtualMainQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Counts the layout writes, so tests can tell that an action saved exactly once.
class CountingLayoutStore final : public LayoutStore {
public:
    using LayoutStore::LayoutStore;
    void save(const Layout& items, Completion done) override
    {
        ++saves;
        LayoutStore::save(items, std::move(done));
    }
    int saves = 0;
};

// A launcher model on fake platform parts: virtual clock and queue, preferences in
// memory, layout files in a temporary folder, scans that return `installed`.
// The interface language is English.
class ModelFixture : public ::testing::Test {
protected:
    ModelFixture();
    ~ModelFixture() override;

    // Creates the model (which scans `installed` synchronously).
    LauncherModel& makeModel();
    // Creates the model on a saved layout; `installed` defaults to the layout's apps.
    LauncherModel& makeModel(std::string_view savedLayout);
    LauncherModel& model() { return *m_model; }

    // The layout as text, e.g. "alpha,Beta,[Tools: Gimp,Vim],Zed".
    std::string layout() const { return describe(m_model->items()); }
    // What the layout file holds, as text; "<none>" when there is no file.
    std::string savedLayout();
    // Number of layout saves so far (including those of the model's creation).
    int saveCount() const { return store->saves; }
    Uuid folderID(std::string_view name) const;
    // The drag's pending dwell as text ("move:5", "page:1", …), if any.
    std::optional<std::string> pendingDwell() const;

    // Content size 1440 × 900 and a 7 × 5 grid unless told otherwise.
    void layOut(double width = 1440, double height = 900);
    // The store's options: files in the temporary home, failing as told below.
    LayoutStore::Options storeOptions();

    TempDir home;
    VirtualMainQueue queue;
    MemoryPreferencesStore preferences;
    // The preferences the model is made with; `preferences` unless a test points elsewhere.
    PreferencesStore* modelPreferences = &preferences;
    // While set, every write and removal of a file in the support folder fails with this
    // errno, as on a full (ENOSPC) or read-only (EROFS) disk; only those of files named
    // `failingFile` when that is set.
    std::optional<int> failingWrites;
    std::string failingFile;
    ManualBackgroundRunner runner;
    IntentRecorder window;
    std::unique_ptr<CountingLayoutStore> store;
    std::vector<AppInfo> installed;
    int scanCount = 0;
    int iconSyncs = 0;

private:
    std::unique_ptr<LauncherModel> m_model;
};
