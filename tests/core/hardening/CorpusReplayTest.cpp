// Every input kept under tests/fuzz-corpus/<target>/ goes through the same entry as
// under the fuzzer, so a reader that breaks again on an old finding fails the tests.
#include "fuzz/FuzzEntries.h"
#include "catalog/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Entry = fuzz_entries::Finding (*)(std::string_view, const std::string&);

const std::map<std::string, Entry>& entries()
{
    static const std::map<std::string, Entry> table {
        {"layout_reader", fuzz_entries::layoutReader},
        {"missing_apps_reader", fuzz_entries::missingAppsReader},
        {"exchange_import", fuzz_entries::exchangeImport},
        {"preferences_reader", fuzz_entries::preferencesReader},
        {"desktop_entries_scan", fuzz_entries::desktopEntriesScan},
    };
    return table;
}

std::vector<fs::path> keptInputs(const std::string& target)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& file : fs::directory_iterator(fs::path(TILEWARDEN_FUZZ_CORPUS_DIR) / target, ignored))
        files.push_back(file.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> targets()
{
    std::vector<std::string> names;
    for (const auto& [target, entry] : entries())
        names.push_back(target);
    return names;
}

// One test per target, not per input: the corpus holds hundreds of small files.
class CorpusReplay : public ::testing::TestWithParam<std::string> { };

TEST_P(CorpusReplay, EveryKeptInputIsHandled)
{
    const auto files = keptInputs(GetParam());
    // A corpus folder that went missing (a renamed target) would silently replay nothing.
    ASSERT_FALSE(files.empty()) << "no kept inputs for " << GetParam();
    const Entry entry = entries().at(GetParam());
    const TempDir scratch;
    for (const auto& file : files) {
        const auto bytes = atomic_file::read(file.string());
        ASSERT_TRUE(bytes) << file;
        const auto finding = entry(*bytes, scratch.str());
        EXPECT_FALSE(finding) << file << ": " << finding.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, CorpusReplay, ::testing::ValuesIn(targets()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
