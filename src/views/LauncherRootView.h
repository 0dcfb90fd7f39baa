#pragma once

#include "base/Subscription.h"
#include "localization/AppLanguage.h"
#include "model/DisplayedItems.h"
#include "model/GridMetrics.h"
#include "model/LauncherModelObserver.h"
#include "platform/AnimationCurve.h"
#include "views/FirstLaunchLanguageView.h"
#include "views/FloatingIcon.h"
#include "views/PictureCache.h"
#include "views/TileStrip.h"
#include "views/animation/AnimatedValue.h"
#include "views/animation/AnimationDriver.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <cstdint>
#include <vector>

class BackgroundLayer;
class DesktopBackdropSource;
class FolderPanel;
class GlassCircleButton;
class GridLayer;
class LauncherAccessibility;
class LauncherModel;
class PageDots;
class PreferencesStore;
class QImage;
class QLineEdit;
class QScreen;
class SaveProblemNotice;
class SearchField;

// The one view that fills the launcher window. Back to front: the themed background;
// the grid layer with the pages of tiles, the open folder's panel and the icon being
// dragged; the chrome with the settings and new-folder buttons, the search field, the
// page dots, the notice that changes cannot be saved and the open folder's controls;
// and, on first launch, the language step.
// Tiles and chrome fade with the model's `presented`, the background stays.
//
// It owns no launcher state. It reports its size to the model, sends all pointer input
// on the grid to the model, and follows the model through a single observer, animating
// every change with the curve of the transaction that made it, once the change is complete.
class LauncherRootView final : public QWidget, private LauncherModelObserver {
    Q_OBJECT
public:
    LauncherRootView(LauncherModel& model, PreferencesStore& preferences, QWidget* parent = nullptr);
    ~LauncherRootView() override;

    // Where the background reads the desktop it blurs; not owned.
    void setBackdropSource(DesktopBackdropSource* source);
    // Reads and blurs the desktop about to be covered; call before each showing.
    void prepareBackdrop(QScreen* screen);
    // The same from a full-size copy of the screen already taken.
    void prepareBackdropFrom(const QImage& screenCopy);
    // Whether a desktop was read for the background, on this showing or an earlier one.
    bool hasBackdrop() const;
    // Makes the pictures of the tiles on screen before the content is presented, so
    // that the first frames of its fade-in do not wait for them.
    void prepareToPresent();
    // Draws the content at `presented` of its fade-in until the model's presentation
    // changes, from which it animates on: for a first frame that is already a step of the
    // fade. 0 takes it back.
    void presentFirstFrame(double presented);
    // Starts making what the background of a view of `size` points at `dpr` needs
    // whatever the desktop behind, on a thread of its own while the program starts.
    void prepareBackgroundAhead(QSize size, qreal dpr);
    void focusSearchField();
    // Opens the settings menu under its button, as pressing the button does.
    void openSettingsMenu();
    // The notice shown while changes cannot be saved.
    SaveProblemNotice* saveProblemNotice() const { return m_saveProblemNotice; }
    // Starts editing the open folder's name; false when no folder is open.
    bool editFolderName();
    QLineEdit* searchField() const;
    BackgroundLayer* background() const { return m_background; }
    AnimationDriver& animations() const { return *m_driver; }
    bool isLanguageStepShown() const { return m_showLanguageStep; }
    FirstLaunchLanguageView* languageStep() const { return m_languageStep; }

    // Makes every icon picture again from the shared icon cache; done after the
    // "Refresh App List" command emptied it.
    void reloadIcons();
    // Looks up the icons that the first frame drew from the last start's pictures without
    // a look-up, and makes again those now drawn from another file. Called once that
    // frame is up.
    void checkIconsFoundBeforeLookUp();

    // The offered languages of the first-launch step, in display order.
    static std::vector<AppLanguage> offeredLanguages();

Q_SIGNALS:
    // The settings button was pressed; the menu opens at `anchor`, in global coordinates
    // (under the button).
    void menuRequested(const QPoint& anchor);
    // Every picture the pages on and around the one shown need has been made, between
    // frames; after a start, the work that frees most is over.
    void picturesMadeAhead();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void modelDidChange(const ModelUpdate& update) override;
    void apply(const std::optional<AnimationCurve>& curve, const ModelChanges& changes);
    void updateTiles(const std::optional<AnimationCurve>& curve, double now, bool itemsChanged);
    // The items of the pages beyond the laid-out ones whose pictures are made ahead.
    void listPagesToMakeAhead(const DisplayedItems& displayed);
    // Pictures for the tiles that are or are about to be on screen; the others are
    // made a few at a time between frames (warmPictures), before anyone can see them.
    enum class GridDrawn { asPresented, comingIn };
    void prepareTileArt(GridDrawn drawn = GridDrawn::asPresented);
    void sizePictureCache();
    bool isNearScreen(const TileStrip::Tile& tile, double now) const;
    void makeArt(TileStrip::Tile& tile);
    void warmPictures();
    // The tiles are fading in with the launcher.
    bool comingIn(double now) const;
    void forgetArt();
    void paintGrid(QPainter& painter, const QRect& exposed);
    void layOutChrome(double now);
    void updateSaveProblemNotice();
    void retranslate();
    void finishLanguageStep();
    void onFrame();
    // The animated values of the chrome (fade, dimming, page dots, language step): the one
    // list of them that animating, settling and partial redraws go by.
    std::array<AnimatedValue*, 4> chromeValues();
    std::array<const AnimatedValue*, 4> chromeValues() const;
    // Whether anything but the floating icon moves; if not, a frame redraws only around it.
    bool isAnimatingBesidesFloating(double now) const;
    bool isAnimating(double now) const;
    void settle(double now);
    void scheduleFrames(bool floatingOnly);
    void reportSize();

    LauncherModel& m_model;
    PreferencesStore& m_preferences;
    AnimationDriver* m_driver;
    PictureCache m_pictures;
    // The icon cache's emptying by the refresh command, which makes every picture again.
    Subscription m_iconsRemoved;
    Subscription m_tileFontChanged;
    GridMetrics m_metrics;
    qreal m_dpr = 1;

    BackgroundLayer* m_background;
    GridLayer* m_grid;
    GlassCircleButton* m_menuButton;
    GlassCircleButton* m_newFolderButton;
    SearchField* m_search;
    PageDots* m_pageDots;
    SaveProblemNotice* m_saveProblemNotice;
    FolderPanel* m_folderPanel;
    QPointer<FirstLaunchLanguageView> m_languageStep;

    AnimatedValue m_presented {0};
    AnimatedValue m_dim {1};
    AnimatedValue m_dotsShown {1};
    AnimatedValue m_stepShown {0};
    TileStrip m_tiles;
    FloatingIcon m_floating;
    std::vector<std::uint64_t> m_displayedKeys; // sorted id hashes of the displayed items
    bool m_searching = false;
    bool m_noResults = false;
    bool m_showLanguageStep = false;
    QRectF m_floatingPainted;
    // Items of the pages beyond the laid-out ones, whose pictures are made ahead.
    std::vector<std::pair<LaunchItem, std::string>> m_warmList;
    // The page the grid first showed; pages are made ahead once another one is shown.
    std::optional<long long> m_firstPage;
    QTimer* m_warmTimer;
    // Pictures to make ahead wait for the fade-in to end.
    bool m_warmingHeld = false;
    LauncherAccessibility* m_accessibility;
};
