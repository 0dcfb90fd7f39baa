// What a screen reader is given: the painted grid and the open folder as lists of the shown
// page's tiles with names, kinds and positions; the ring as the accessible focus; presses
// that open as taps do; named buttons, search field and page dots; and the sentences said
// when a page turns, a search finds, or a folder opens.
#include "views/ViewFixture.h"

#include "model/LauncherModel.h"
#include "views/PageDots.h"
#include "views/accessibility/Announcer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QScopeGuard>

#include <functional>
#include <tuple>

#include <string>
#include <vector>

namespace {

QString name(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

QString description(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
}

void doPress(QAccessibleInterface* iface)
{
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Everything below the root's interface with `role`, depth first.
std::vector<QAccessibleInterface*> findAll(QAccessibleInterface* root, QAccessible::Role role)
{
    std::vector<QAccessibleInterface*> found;
    if (!root)
        return found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child)
            continue;
        if (child->role() == role)
            found.push_back(child);
        for (QAccessibleInterface* below : findAll(child, role))
            found.push_back(below);
    }
    return found;
}

// Qt hands accessibility events only to an active platform bridge, which the offscreen
// platform has not; what reaches AT-SPI is checked by the whole-program test. Here: the
// state a screen reader reads, and the sentences the announcer hands on.
class Accessibility : public ViewFixture {
protected:

    QAccessibleInterface* gridList() { return QAccessible::queryAccessibleInterface(grid()); }
    QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(&view()); }

    // The announcer: an accessible notification, a child of the root.
    Announcer* announcer()
    {
        auto* found = view().findChild<Announcer*>();
        EXPECT_NE(found, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(found);
        EXPECT_EQ(iface->role(), QAccessible::Notification);
        EXPECT_EQ(iface->parent(), root());
        EXPECT_GE(root()->indexOfChild(iface), 0);
        return found;
    }
};

TEST_F(Accessibility, TheGridIsAListOfTheShownPagesTiles)
{
    installApps(40);
    makeModel();
    makeView();
    finishAnimations();

    QAccessibleInterface* list = gridList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(name(list), "Application Grid");
    const auto lists = findAll(root(), QAccessible::List);
    EXPECT_EQ(lists.size(), 1u) << "the root reaches the grid, and no folder is open";
    ASSERT_EQ(list->childCount(), 35);

    QAccessibleInterface* third = list->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->role(), QAccessible::ListItem);
    EXPECT_EQ(name(third), "App02");
    EXPECT_EQ(description(third), "App, 3 of 40, page 1 of 2");
    EXPECT_EQ(third->parent(), list);
    EXPECT_EQ(list->indexOfChild(third), 2);
    EXPECT_TRUE(third->state().focusable);
    EXPECT_FALSE(third->state().focused);
    // The tile's rectangle on screen, for magnifiers: around its icon.
    const QPoint icon = grid()->mapToGlobal(iconCenter(2).toPoint());
    EXPECT_TRUE(third->rect().contains(icon)) << "icon at " << icon.x() << "," << icon.y();
    EXPECT_EQ(list->childAt(icon.x(), icon.y()), third);

    model().goToPage(1);
    finishAnimations();
    ASSERT_EQ(list->childCount(), 5);
    EXPECT_EQ(name(list->child(0)), "App35");
    EXPECT_EQ(description(list->child(4)), "App, 40 of 40, page 2 of 2");
    EXPECT_FALSE(third->isValid()) << "a tile that left the page";
}

TEST_F(Accessibility, FoldersSayHowManyAppsTheyHoldAndOpenAsAListOfTheirOwn)
{
    installApps(4);
    makeModel("App00,[Tools: App01,App02],App03");
    makeView();
    finishAnimations();

    QAccessibleInterface* list = gridList();
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(name(list->child(1)), "Tools");
    EXPECT_EQ(description(list->child(1)), "Folder, 2 apps, 2 of 3");

    doPress(list->child(1));
    finishAnimations();
    ASSERT_TRUE(model().openFolderID().has_value());
    EXPECT_EQ(*model().openFolderID(), folderID("Tools"));
    const auto lists = findAll(root(), QAccessible::List);
    ASSERT_EQ(lists.size(), 2u);
    QAccessibleInterface* folder = lists[1];
    EXPECT_EQ(name(folder), "Tools");
    ASSERT_EQ(folder->childCount(), 2);
    EXPECT_EQ(name(folder->child(1)), "App02");
    EXPECT_EQ(description(folder->child(1)), "App, 2 of 2");
    EXPECT_EQ(folder->child(1)->parent(), folder);
    EXPECT_EQ(folder->indexOfChild(folder->child(1)), 1);
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(view().findChild<QWidget*>("folderTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->role(), QAccessible::EditableText);
    EXPECT_EQ(name(title), "Folder Name");

    doPress(folder->child(1));
    EXPECT_EQ(window.opened, std::vector<std::string> {appPath(2)});
}

TEST_F(Accessibility, PressingAnAppOpensItAsATapDoes)
{
    installApps(3);
    makeModel();
    makeView();
    finishAnimations();
    doPress(gridList()->child(1));
    EXPECT_EQ(window.opened, std::vector<std::string> {appPath(1)});
    EXPECT_EQ(window.hideCount, 1);
}

TEST_F(Accessibility, TheRingIsTheAccessibleFocus)
{
    installApps(4);
    makeModel("App00,[Tools: App01,App02],App03");
    makeView();
    finishAnimations();
    QAccessibleInterface* list = gridList();
    EXPECT_EQ(list->focusChild(), nullptr);

    model().setFocusedID("a:" + appPath(3));
    sync();
    QAccessibleInterface* ringed = list->focusChild();
    ASSERT_NE(ringed, nullptr);
    EXPECT_EQ(name(ringed), "App03");
    EXPECT_TRUE(ringed->state().focused);
    EXPECT_TRUE(ringed->state().selected);
    EXPECT_FALSE(list->child(0)->state().focused);
    EXPECT_FALSE(list->child(1)->state().selected);

    model().openFolder(folderID("Tools"));
    finishAnimations();
    model().setFocusedID("a:" + appPath(1));
    sync();
    EXPECT_EQ(list->focusChild(), nullptr) << "the ring left the grid";
    QAccessibleInterface* folder = findAll(root(), QAccessible::List).at(1);
    EXPECT_EQ(name(folder->focusChild()), "App01");
    EXPECT_EQ(folder->focusChild()->parent(), folder);

    model().setFocusedID(std::nullopt);
    sync();
    EXPECT_EQ(folder->focusChild(), nullptr);
}

TEST_F(Accessibility, PageTurnsSearchesAndOpenedFoldersAreAnnounced)
{
    // A folder of two, then App02 to App39: 39 tiles on two pages.
    std::string text = "[Games: App00,App01]";
    for (int i = 2; i < 40; ++i)
        text += (i < 10 ? ",App0" : ",App") + std::to_string(i);
    installApps(40);
    makeModel(text);
    makeView();
    finishAnimations();
    const Uuid games = folderID("Games");
    std::vector<QString> said;
    QObject::connect(announcer(), &Announcer::announced, [&](const QString& sentence) { said.push_back(sentence); });

    // Each row: what the user does, and what is said (nothing for a change that is none of these).
    const std::vector<std::pair<std::function<void()>, std::vector<QString>>> rows = {
        {[&] { model().goToPage(1); }, {"Page 2 of 2"}},
        {[&] { model().goToPage(1); }, {}},
        {[&] { model().setFocusedID("a:" + appPath(38)); }, {}},
        // Short queries: from four letters on, a name one letter off matches as a typo,
        // and every AppNN is one letter off every other.
        {[&] { model().setSearchText("p1"); }, {"10 results"}},
        {[&] { model().setSearchText("p17"); }, {"1 result"}},
        {[&] { model().setSearchText("zzz"); }, {"No Results"}},
        {[&] { model().setSearchText(""); }, {}},
        {[&] { model().goToPage(0); }, {"Page 1 of 2"}},
        {[&] { model().openFolder(games); }, {"Games folder, 2 apps"}},
        {[&] { model().closeFolder(); }, {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        said.clear();
        rows[i].first();
        finishAnimations();
        EXPECT_EQ(said, rows[i].second) << "row " << i;
    }
}

TEST_F(Accessibility, ButtonsSearchFieldAndPageDotsHaveNamesAndRoles)
{
    installApps(40);
    makeModel();
    makeView();
    finishAnimations();

    const std::vector<std::tuple<const char*, QAccessible::Role, QString>> rows = {
        {"menuButton", QAccessible::Button, "Settings"},
        {"newFolderButton", QAccessible::Button, "New Folder"},
        {"pageDots", QAccessible::PageTabList, "Page Indicator"},
    };
    for (const auto& [objectName, role, expected] : rows) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view().findChild<QWidget*>(objectName));
        ASSERT_NE(iface, nullptr) << objectName;
        EXPECT_EQ(iface->role(), role) << objectName;
        EXPECT_EQ(name(iface), expected) << objectName;
    }
    QAccessibleInterface* search = QAccessible::queryAccessibleInterface(view().searchField());
    EXPECT_EQ(search->role(), QAccessible::EditableText);
    EXPECT_EQ(name(search), "Search");

    QAccessibleInterface* dots = QAccessible::queryAccessibleInterface(view().findChild<PageDots*>("pageDots"));
    ASSERT_EQ(dots->childCount(), 2);
    EXPECT_EQ(dots->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(name(dots->child(0)), "Page 1 of 2");
    EXPECT_EQ(name(dots->child(1)), "Page 2 of 2");
    EXPECT_TRUE(dots->child(0)->state().selected);
    EXPECT_FALSE(dots->child(1)->state().selected);
    doPress(dots->child(1));
    finishAnimations();
    EXPECT_EQ(model().page(), 1);
    EXPECT_TRUE(dots->child(1)->state().selected);

    // In another language the names follow.
    model().setLanguage(AppLanguage::de);
    sync();
    const auto english = qScopeGuard([&] { model().setLanguage(AppLanguage::en); });
    EXPECT_EQ(name(QAccessible::queryAccessibleInterface(view().findChild<QWidget*>("newFolderButton"))),
              "Neuer Ordner");
    EXPECT_EQ(name(gridList()), "Anwendungsraster");
    EXPECT_EQ(description(gridList()->child(0)), "Anwendung, 36 von 40, Seite 2 von 2");
}

} // namespace
