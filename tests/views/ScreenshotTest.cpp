// The launcher with real theme icons in its main states, kept as pictures under
// artifacts/ for a person to look at.
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "platform/qt/DesktopIcons.h"
#include "support/TempDir.h"
#include "views/BackgroundLayer.h"
#include "views/FirstLaunchLanguageView.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include <fstream>

namespace {

// The name does double duty: it is the stem of the .desktop file the fixture writes and the key by
// which the tests find that file again, so it must be unique and fit for a file name.
struct ThemedApp {
    const char* name;
    const char* icon;
};

// Applications named after the theme's own full-colour pictures.
constexpr ThemedApp themedApps[] = {
    {"Files", "user-home"},          {"Computer", "computer"},         {"Disks", "drive-harddisk"},
    {"Printers", "printer"},         {"Scanner", "scanner"},           {"Webcam", "camera-web"},
    {"Games", "input-gaming"},       {"Music", "audio-headphones"},    {"Videos", "video-x-generic"},
    {"Photos", "image-x-generic"},   {"Fonts", "font-x-generic"},      {"Documents", "x-office-document"},
    {"Spreadsheet", "x-office-spreadsheet"}, {"Presentation", "x-office-presentation"},
    {"Drawing", "x-office-drawing"}, {"Contacts", "x-office-address-book"}, {"Text Editor", "text-x-generic"},
    {"Scripts", "text-x-script"},    {"Web Server", "network-server"}, {"Network", "network-workgroup"},
    {"Displays", "video-display"},   {"Phone", "phone"},               {"Software", "package-x-generic"},
    {"Keyboard", "input-keyboard"},  {"Mouse", "input-mouse"},         {"Tablet", "input-tablet"},
    {"Headset", "audio-headset"},    {"Microphone", "audio-microphone"}, {"Optical Drive", "drive-optical"},
    {"Book Reader", "ebook-reader"}, {"Downloads", "folder-download"}, {"Desktop", "user-desktop"},
    {"Bookmarks", "user-bookmarks"}, {"Terminal", "utilities-terminal"}, {"Calculator", "accessories-calculator"},
    {"Web Browser", "web-browser"},  {"Avatar", "avatar-default"},     {"Firmware", "application-x-firmware"},
    {"Add-ons", "application-x-addon"}, {"A Rather Long Application Name That Goes On", "media-flash"},
};

// Writes one real .desktop file for each themed application, so that icons are looked up through
// the desktop's theme instead of being painted as flat colours. Each test then makes its model and
// view and drives them from state to state, taking a picture at each stop.
class Screenshots : public ViewFixture {
protected:
    Screenshots()
    {
        desktop_icons::installShared();
        // The icon cache is shared by the whole process, so pictures left there by an earlier test
        // have to go before these are drawn.
        IconCache<QIcon>::shared().removeImages();
        for (const auto& app : themedApps) {
            const auto path = entries / (std::string(app.name) + ".desktop");
            // The stream is a temporary and closes at the end of the statement, so the entry is
            // complete on disk before anything reads it.
            std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << app.name
                                << "\nExec=true\nIcon=" << app.icon << "\n";
            installed.push_back({path.string(), app.name, std::nullopt});
        }
    }

    std::string pathOf(const char* name) const { return (entries / (std::string(name) + ".desktop")).string(); }

    // Nothing compares the picture with an earlier one; the tests fail only through their
    // expectations.
    void save(const char* name) { render().save(QString::fromStdString(artifactPath(name))); }

    TempDir entries;
};

TEST_F(Screenshots, TheLauncherInItsMainStates)
{
    makeModel();
    // Two folders, as a user would make them, in place of their first members.
    const auto folderOf = [&](const char* name, std::vector<const char*> members) {
        Folder folder {Uuid::random(), name, {}};
        for (const char* member : members)
            folder.apps.push_back(pathOf(member));
        return folder;
    };
    const Folder office = folderOf("Office", {"Documents", "Spreadsheet", "Presentation", "Drawing", "Contacts", "Fonts"});
    const Folder devices = folderOf("Devices", {"Keyboard", "Mouse", "Tablet", "Headset", "Microphone"});
    Layout items;
    // Rebuilds the layout in one pass. Documents turns into the Office folder and Keyboard into
    // Devices, the folders' other members are dropped, and the rest stay in order: 40 applications
    // less 11 members plus 2 folders leave 31 items. The path is dereferenced unchecked, which
    // relies on every item still being an application here.
    for (const auto& item : model().items()) {
        const std::string& path = *item.appPath();
        if (path == office.apps.front())
            items.push_back(LaunchItem::folder(office));
        else if (path == devices.apps.front())
            items.push_back(LaunchItem::folder(devices));
        else if (std::find(office.apps.begin(), office.apps.end(), path) == office.apps.end()
                 && std::find(devices.apps.begin(), devices.apps.end(), path) == devices.apps.end())
            items.push_back(item);
    }
    model().setItems(items);
    makeView();
    finishAnimations();

    // The real theme was found: the computer is not the generic picture.
    EXPECT_NE(IconCache<QIcon>::shared().icon(pathOf("Computer")).cacheKey(),
              IconCache<QIcon>::shared().icon((entries / "none.desktop").string()).cacheKey());
    save("main-grid.png");

    model().setBackground(BackgroundTheme::purple);
    sync();
    save("theme-purple.png");
    model().setBackground(BackgroundTheme::green);
    sync();
    save("theme-green.png");
    // The pictures that follow are all taken on blue.
    model().setBackground(BackgroundTheme::blue);
    sync();

    // A press, then a drag over another application until it becomes a merge target.
    const QPointF from = iconCenter(1);
    // About seven points off the icon's centre, so the pointer rests on the icon itself; further
    // out in the cell a drag reorders instead of merging.
    const QPointF over = iconCenter(2) + QPointF(6, 4);
    press(from);
    save("pressed.png");
    // The twelfth step is 12 / 12.0, so the pointer ends exactly on the target.
    for (int step = 1; step <= 12; ++step)
        moveTo(from + (over - from) * (step / 12.0));
    // Dwell times run on the queue's virtual clock, so resting on the target takes this advance
    // and no real waiting.
    queue.advance(0.25);
    finishAnimations();
    save("drag-merge-target.png");
    // The pointer leaves the target before the release, because a drop there would merge the two
    // applications and alter the grid for the later pictures.
    moveTo(QPointF(960, 620));
    release(QPointF(960, 620));
    // Lets the drop settle and the drag end before a folder is opened.
    queue.advance(1);
    finishAnimations();

    model().openFolder(office.id);
    // Stops short of the end on purpose, to catch the panel while it is still moving.
    advanceAnimations(0.06);
    save("folder-opening-midway.png");
    finishAnimations();
    save("folder-open.png");
    model().closeFolder();
    finishAnimations();

    QTest::keyClicks(view().searchField(), "o");
    finishAnimations();
    save("search-highlight.png");
    // Typed after the "o" already in the field, so the search is for "oqqq", which no
    // application's name contains.
    QTest::keyClicks(view().searchField(), "qqq");
    finishAnimations();
    save("no-results.png");
}

// A desktop to stand behind the launcher: a warm wallpaper with two windows on it.
QImage syntheticDesktop()
{
    QImage desktop(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&desktop);
    QLinearGradient wallpaper(0, 0, 1920, 1080);
    wallpaper.setColorAt(0, QColor(233, 120, 60));
    wallpaper.setColorAt(0.5, QColor(180, 60, 110));
    wallpaper.setColorAt(1, QColor(40, 60, 140));
    // A new QImage starts with unset pixels; the gradient covers the whole rectangle, so none are
    // left.
    painter.fillRect(desktop.rect(), wallpaper);
    painter.fillRect(QRect(160, 140, 900, 620), QColor(245, 245, 245));
    painter.fillRect(QRect(160, 140, 900, 40), QColor(210, 210, 215));
    // Overlaps the light window between x 1000 and 1060, and lies on top because it is painted
    // later.
    painter.fillRect(QRect(1000, 420, 760, 520), QColor(30, 30, 36));
    painter.setPen(QColor(120, 220, 120));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    // The last baseline is 460 + 19 * 24 = 916, still inside the dark window, which ends at 940.
    for (int line = 0; line < 20; ++line)
        painter.drawText(1020, 460 + line * 24, QStringLiteral("$ make -j2 tilewarden && ./tilewarden --show"));
    return desktop;
}

TEST_F(Screenshots, TheLauncherOverADesktop)
{
    makeModel();
    makeView();
    view().background()->setBackdrop(syntheticDesktop(), false);
    finishAnimations();
    save("main-grid-over-desktop.png");

    // With 35 applications to a page, the 40 installed leave five for this second page.
    model().goToPage(1);
    advanceAnimations(0.12);
    save("page-slide-midway.png");
    finishAnimations();
}

TEST_F(Screenshots, TheLanguageStepAndAnEmptyFolder)
{
    // Must come before the model is made, so that it starts as if the language step had not been
    // shown yet.
    preferences.remove("languageStepShown");
    makeModel();
    makeView();
    save("language-step.png");
    QTest::mouseClick(view().findChild<QWidget*>("language-ja"), Qt::LeftButton);
    finishAnimations();
    save("language-step-japanese.png");
    QTest::mouseClick(view().languageStep()->continueButton(), Qt::LeftButton);
    finishAnimations();
    // The language is kept for the whole process, so Japanese would otherwise carry over into
    // later tests. Both L and the model are put back to English.
    L::setLanguage(AppLanguage::en);
    model().setLanguage(AppLanguage::en);
    finishAnimations();

    model().newEmptyFolder();
    sync();
    // This test has made no other folder, so the one found here is the new one.
    for (const auto& item : model().items())
        if (const Folder* folder = item.folderValue())
            model().openFolder(folder->id);
    finishAnimations();
    save("empty-folder.png");
}

} // namespace
