/*
 * Extends Qt's own child list for the root widget with objects Qt would not report there. Indexes
 * from 0 belong to the widgets, and the extras follow at the offset
 * QAccessibleWidget::childCount(). childCount(), child() and indexOfChild() each rebuild the
 * extras through extraChildren(), so they agree as long as its order stays the same.
 */
#include "views/accessibility/RootAccessible.h"

#include "model/LauncherModel.h"
#include "views/FolderPanel.h"
#include "views/accessibility/Announcer.h"

#include <QWidget>

#include <vector>

RootAccessible::RootAccessible(QWidget* root) : QAccessibleWidget(root, QAccessible::Client) {}

std::vector<QObject*> RootAccessible::extraChildren() const
{
    std::vector<QObject*> extra;
    auto* panel = widget()->findChild<FolderPanel*>(QString(), Qt::FindDirectChildrenOnly);
    // A panel with no open folder is left out, so the announcer's index drops by one when the
    // folder closes.
    if (panel && panel->model().openFolderID())
        extra.push_back(panel);
    if (auto* announcer = widget()->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly))
        extra.push_back(announcer);
    return extra;
}

int RootAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + static_cast<int>(extraChildren().size());
}

QAccessibleInterface* RootAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    const auto extra = extraChildren();
    // With 3 widgets and 2 extras, index 4 gives 1, the last extra, and index 5 gives 2, which is
    // out of range and yields null.
    const auto at = static_cast<std::size_t>(index - widgets);
    return at < extra.size() ? QAccessible::queryAccessibleInterface(extra[at]) : nullptr;
}

int RootAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || child->object()->isWidgetType())
        return QAccessibleWidget::indexOfChild(child);
    const auto extra = extraChildren();
    for (std::size_t i = 0; i < extra.size(); ++i) {
        if (extra[i] == child->object())
            return QAccessibleWidget::childCount() + static_cast<int>(i);
    }
    return -1;
}
