#pragma once

#include <QAccessibleWidget>

#include <vector>

class QObject;

// The launcher's root view: its widgets, then the two children that are not widgets, the
// open folder's list (while a folder is open) and the announcer.
class RootAccessible final : public QAccessibleWidget {
public:
    explicit RootAccessible(QWidget* root);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    // The children beyond the widgets, in order.
    std::vector<QObject*> extraChildren() const;
};
