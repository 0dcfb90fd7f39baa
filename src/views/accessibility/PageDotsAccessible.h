#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <vector>

class PageDots;

// A row of page dots as a page tab list: one tab per page, named "Page 2 of 4", the
// current one selected, each pressed to turn to its page. Empty below two pages, where
// the dots draw nothing.
class PageDotsAccessible final : public QAccessibleWidget {
public:
    explicit PageDotsAccessible(PageDots* dots);
    ~PageDotsAccessible() override;

    PageDots& dots() const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    // Tabs by page, made when first asked for and kept while the row lives.
    mutable std::vector<QAccessible::Id> m_tabs;
};
