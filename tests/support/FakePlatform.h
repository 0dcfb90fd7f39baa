#pragma once

#include "catalog/BackgroundRunner.h"
#include "model/LauncherModelObserver.h"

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

// Records what the model asked of the window: hiding (with the application to open,
// or "<none>"), ending text editing and focusing the search field.
class IntentRecorder final : public LauncherModelObserver {
public:
    void modelRequests(const ModelIntent& intent) override
    {
        switch (intent.kind) {
        case ModelIntent::Kind::open:
            ++hideCount;
            opened.push_back(intent.path);
            break;
        case ModelIntent::Kind::dismiss:
            ++hideCount;
            opened.push_back("<none>");
            break;
        case ModelIntent::Kind::endTextEditing:
            ++clearedFirstResponder;
            break;
        case ModelIntent::Kind::focusSearchField:
            ++focusRequests;
            break;
        }
    }

    int hideCount = 0;
    int clearedFirstResponder = 0;
    int focusRequests = 0;
    std::vector<std::string> opened;
};
