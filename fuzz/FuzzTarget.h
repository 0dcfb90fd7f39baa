/*
 * Turns an entry into the function libFuzzer calls: the macro defines LLVMFuzzerTestOneInput,
 * which hands the bytes to run(), and run() lends the entry a folder owned by one static Scratch.
 */
#pragma once

#include "fuzz/FuzzEntries.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// One libFuzzer target around one entry: a private scratch folder for the whole run,
// and an abort (which libFuzzer reports with the input) when a promise is broken.
namespace fuzz_target {

class Scratch {
public:
    Scratch()
    {
        const char* shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tilewarden-fuzz-XXXXXX").string();
        // mkdtemp() replaces the six X's in place, so the pattern must be a writable string and is
        // the real path only afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

template <class Entry>
int run(Entry entry, const unsigned char* data, std::size_t size)
{
    // Created on the first input and removed at normal exit. abort() skips static destructors, so
    // the folder remains after a finding.
    static const Scratch scratch;
    const auto finding = entry(std::string_view(reinterpret_cast<const char*>(data), size), scratch.path());
    if (finding) {
        std::fprintf(stderr, "finding: %s\n", finding->c_str());
        std::abort();
    }
    return 0;
}

} // namespace fuzz_target

#define TILEWARDEN_FUZZ_TARGET(entry)                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)                         \
    {                                                                                                          \
        return fuzz_target::run(fuzz_entries::entry, data, size);                                              \
    }
