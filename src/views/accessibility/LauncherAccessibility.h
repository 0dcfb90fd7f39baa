#pragma once

#include "model/LauncherModelObserver.h"
#include "views/accessibility/Announcements.h"

#include <QObject>

class Announcer;
class FolderPanel;
class GridLayer;
class LauncherModel;
class QWidget;

// Keeps a screen reader in step with the launcher: makes the painted grid, the open folder
// and the page dots readable (installing their accessible interfaces), moves the accessible
// focus with the keyboard's ring, and announces page turns, searches and folders opening.
// A child of the root view; it follows the model through one observer.
class LauncherAccessibility final : public QObject, private LauncherModelObserver {
    Q_OBJECT
public:
    LauncherAccessibility(LauncherModel& model, GridLayer* grid, FolderPanel* folderPanel, QWidget* root);
    ~LauncherAccessibility() override;

    Announcer* announcer() const { return m_announcer; }

    // Makes Qt build Tilewarden's interfaces for its views; once per process.
    static void installInterfaces();

private:
    void modelDidChange(const ModelUpdate& update) override;
    void sendFocus();

    LauncherModel& m_model;
    GridLayer* m_grid;
    FolderPanel* m_folderPanel;
    Announcer* m_announcer;
    Announcements m_announcements;
};
