#pragma once

#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "support/ModelFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The controller on a real model with virtual time: fades end when the test advances
// the queue, and "opening" an application records its path.
class ControllerTest : public ModelFixture {
protected:
    void start(std::string_view savedLayout = {})
    {
        // The first-launch language step would take the keys; the tests that want it say so.
        if (!languageStepDue)
            preferences.setBoolean("languageStepShown", true);
        if (savedLayout.empty()) {
            installed = layout_text::apps("Alpha,Beta");
            for (int i = 0; i < 40; ++i)
                installed.push_back(layout_text::app("Filler" + std::to_string(100 + i)));
            makeModel();
        } else {
            makeModel(savedLayout);
        }
        controller = std::make_unique<LauncherWindowController>(
            model(), preferences, queue, [this](const std::string& path, std::uint32_t eventTime) {
                preparedWhileShown.push_back(controller->isShown() && controller->window().isVisible());
                return [this, path, eventTime] {
                    opened.push_back(path);
                    openedAt.push_back(eventTime);
                    return openFails ? Expected<void>(Error {"refused"}) : Expected<void>();
                };
            });
    }

    ~ControllerTest() override
    {
        LauncherWindowController::auxiliaryFlows.clear();
        controller.reset();
    }

    void showSettled()
    {
        controller->show();
        drawFirstFrame();
        queue.advance(LauncherWindowController::fadeDuration);
        QCoreApplication::processEvents(); // the content reports its size
    }

    // Started, shown and hidden by the launcher to its taskbar entry, which the window
    // manager has made Iconic.
    void startHiddenToTaskbarEntry()
    {
        start();
        controller->canMinimise = [] { return true; };
        showSettled();
        controller->hide(std::nullopt);
        queue.advance(LauncherWindowController::fadeDuration);
        controller->windowManagerStateChanged(WindowManagerState::iconic);
    }

    // The window system exposes the window and its first frame is drawn: the fade-in
    // starts on the next turn.
    void drawFirstFrame()
    {
        QCoreApplication::processEvents();
        queue.runDue();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(controller->window().windowHandle(), key, modifiers);
    }

    bool windowShown() { return controller->window().isVisible(); }

    std::unique_ptr<LauncherWindowController> controller;
    std::vector<std::string> opened;
    std::vector<std::uint32_t> openedAt;
    // For each opening, whether the launcher was still on screen (with the keyboard) when
    // it was prepared.
    std::vector<bool> preparedWhileShown;
    bool openFails = false;
    bool languageStepDue = false;
};
