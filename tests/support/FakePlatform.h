#pragma once

#include "catalog/BackgroundRunner.h"
#include "platform/WindowControlling.h"

#include <optional>
#include <string>
#include <vector>

// Holds scans until the test finishes them, so tests decide when results arrive.
class ManualBackgroundRunner final : public BackgroundRunner {
public:
    void runScan(Scan scan, Completion completion) override
    {
        m_pending.push_back({std::move(scan), std::move(completion)});
    }
    std::size_t pendingCount() const { return m_pending.size(); }
    // Runs the oldest scan and delivers its result.
    void finishNext()
    {
        auto job = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        job.completion(job.scan());
    }

private:
    struct Job {
        Scan scan;
        Completion completion;
    };
    std::vector<Job> m_pending;
};

// Records what the model asked of the window.
class RecordingWindowController final : public WindowControlling {
public:
    void hide(const std::optional<std::string>& thenOpen) override
    {
        ++hideCount;
        opened.push_back(thenOpen.value_or("<none>"));
    }
    void clearFirstResponder() override { ++clearedFirstResponder; }

    int hideCount = 0;
    int clearedFirstResponder = 0;
    std::vector<std::string> opened;
};
