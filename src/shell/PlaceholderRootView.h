#pragma once

// TEMPORARY: a bare stand-in for the launcher's root view, used until the real
// LauncherRootView of src/views exists. It draws each visible tile as a plain square
// with its name, hands the pointer to the model, reports its size and holds the search
// field; nothing more.

#include "model/LauncherModelObserver.h"

#include <QWidget>

#include <optional>

class LauncherModel;
class PreferencesStore;
class QLineEdit;
class QScreen;

class PlaceholderRootView final : public QWidget, private LauncherModelObserver {
public:
    PlaceholderRootView(LauncherModel& model, PreferencesStore& preferences, QWidget* parent = nullptr);
    ~PlaceholderRootView() override;

    void prepareBackdrop(QScreen* screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void modelWillChange(ModelProperty property) override;
    void syncWithModel();

    LauncherModel& m_model;
    QLineEdit* m_search;
    std::optional<QPointF> m_pressStart;
    long long m_focusToken = 0;
    bool m_syncPending = false;
};
