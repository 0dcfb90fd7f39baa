#pragma once

#include "shell/menus/DialogPresenter.h"

#include <QString>

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace menu_test {

// A menu flattened into text: items joined by " | ", a separator "-", a section header
// "#Title", a checked item "*Title", a disabled item "Title(off)", a tooltip
// "Title{tip}", a submenu "Title[...]".
std::string describe(const QMenu& menu);
// The item titled `title` among the menu's items and its submenus' items; fails the test
// when there is none.
QAction* find(const QMenu& menu, const std::string& title);
// Chooses the item titled `title`, as a click would.
void choose(const QMenu& menu, const std::string& title);

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Answers the dialogs as the test says, and writes down each one shown.
class FakeDialogs final : public DialogPresenter {
public:
    void activate() override { log.push_back("activate"); }
    bool confirm(const Confirmation& confirmation) override;
    void alert(AlertStyle style, const std::string& message, const std::string& informative) override;
    std::optional<std::size_t> chooseFromList(const ListChoice& choice) override;
    std::optional<std::string> chooseExportFile(const std::string& suggestedName) override;
    std::optional<std::string> chooseImportFile() override;
    void beep() override { log.push_back("beep"); }
    void openInBrowser(const std::string& url) override { log.push_back("browser " + url); }

    // The log without the "activate" entries.
    std::vector<std::string> shown() const;

    std::vector<std::string> log;
    std::deque<bool> confirmAnswers; // answered in order; false when none is left
    std::optional<std::string> exportChoice;
    std::optional<std::string> importChoice;
    std::optional<std::size_t> listChoice;
    // When set, each dialog also notes whether this flow name was in `flows` then.
    const std::set<std::string>* flows = nullptr;
    std::string watchedFlow;
    std::vector<bool> flowWhileShown;

private:
    void noteFlow();
};

} // namespace menu_test
