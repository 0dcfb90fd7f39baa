/*
 * Turns menus and dialogs into plain strings so that tests can compare them whole. The menu
 * helpers walk a QMenu and its submenus to print it, find an item or trigger one. FakeDialogs
 * stands in for the real presenter: it returns answers set beforehand and appends a line to its
 * log for each call. ScopedEnv changes an environment variable and puts the old state back.
 */
#include "MenuTestSupport.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

namespace menu_test {

// Marks follow a fixed order around the title, so a checked, disabled item with a tooltip reads
// "*Title(off){tip}", and a submenu comes last in brackets through a recursive call.
std::string describe(const QMenu& menu)
{
    std::string text;
    for (const QAction* action : menu.actions()) {
        if (!text.empty())
            text += " | ";
        // Qt makes a menu section a separator with a text, so the text alone tells a header from a
        // plain line.
        if (action->isSeparator()) {
            text += action->text().isEmpty() ? std::string("-") : "#" + action->text().toStdString();
            continue;
        }
        if (action->isChecked())
            text += "*";
        text += action->text().toStdString();
        if (!action->isEnabled())
            text += "(off)";
        // Qt gives the item's text as its tooltip when none was set; printing that would repeat
        // the title.
        if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
            text += "{" + action->toolTip().toStdString() + "}";
        if (action->menu())
            text += "[" + describe(*action->menu()) + "]";
    }
    return text;
}

namespace {

// Searches depth first in menu order, so the first of several equal titles wins. Section headers
// are passed over even when their text matches.
QAction* search(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title && !action->isSeparator())
            return action;
        if (action->menu()) {
            if (QAction* found = search(*action->menu(), title))
                return found;
        }
    }
    return nullptr;
}

} // namespace

QAction* find(const QMenu& menu, const std::string& title)
{
    QAction* action = search(menu, QString::fromStdString(title));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. Callers therefore still get a null pointer after the failure and have to check it.
    EXPECT_NE(action, nullptr) << "no item \"" << title << "\" in " << describe(menu);
    return action;
}

void choose(const QMenu& menu, const std::string& title)
{
    if (QAction* action = find(menu, title))
        action->trigger();
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value)
    : m_name(name)
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // unset variable leaves m_old empty, and this differs from one set to an empty string.
    if (const char* old = std::getenv(name))
        m_old = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

// Called by confirm, alert and chooseFromList before they log, so flowWhileShown has one entry for
// each of these dialogs, in order. Without flows nothing is noted.
void FakeDialogs::noteFlow()
{
    if (flows)
        flowWhileShown.push_back(flows->contains(watchedFlow));
}

bool FakeDialogs::confirm(const Confirmation& confirmation)
{
    noteFlow();
    log.push_back("confirm " + confirmation.message + " / " + confirmation.informative + " [" + confirmation.confirmButton
                  + "|" + confirmation.cancelButton + "]" + (confirmation.destructive ? " (Cancel default)" : ""));
    // front() on an empty deque is undefined, so running out of answers counts as a no.
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

void FakeDialogs::alert(AlertStyle style, const std::string& message, const std::string& informative)
{
    noteFlow();
    log.push_back(std::string(style == AlertStyle::warning ? "warning " : "alert ") + message + " / " + informative);
}

std::optional<std::size_t> FakeDialogs::chooseFromList(const ListChoice& choice)
{
    noteFlow();
    std::string entries;
    // Two entries of which the second is disabled read "a; b(off)".
    for (const auto& entry : choice.entries)
        entries += (entries.empty() ? "" : "; ") + entry.label + (entry.enabled ? "" : "(off)");
    log.push_back("list " + choice.title + " / " + choice.message + " {" + entries + "} [" + choice.confirmButton + "|"
                  + choice.cancelButton + "]");
    // The choice is not used up: later lists get it again, unlike the answers to confirm.
    return listChoice;
}

std::optional<std::string> FakeDialogs::chooseExportFile(const std::string& suggestedName)
{
    log.push_back("save panel " + suggestedName);
    return exportChoice;
}

std::optional<std::string> FakeDialogs::chooseImportFile()
{
    log.push_back("open panel");
    return importChoice;
}

std::vector<std::string> FakeDialogs::shown() const
{
    std::vector<std::string> result;
    for (const auto& entry : log) {
        // Only the exact text "activate" is dropped; beeps and opened addresses stay in the
        // result.
        if (entry != "activate")
            result.push_back(entry);
    }
    return result;
}

} // namespace menu_test
