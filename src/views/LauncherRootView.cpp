#include "views/LauncherRootView.h"

#include "catalog/IconCache.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "views/BackgroundLayer.h"
#include "views/FirstLaunchLanguage.h"
#include "views/FirstLaunchLanguageView.h"
#include "views/FolderPanel.h"
#include "views/GlassCircleButton.h"
#include "views/GridLayer.h"
#include "views/IconTile.h"
#include "views/PageDots.h"
#include "views/Painting.h"
#include "views/SaveProblemNotice.h"
#include "views/SearchField.h"
#include "views/TileNameFont.h"
#include "views/WidgetOpacity.h"
#include "views/accessibility/LauncherAccessibility.h"
#include "views/animation/AnimationDriver.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double topRowY = 40;
constexpr double topRowSpacing = 12;
constexpr double dotsBottomPadding = 26;
// Between the notice that changes cannot be saved and the page dots under it.
constexpr double noticeAboveDots = 6;
constexpr int noticeMaxWidth = 720;
constexpr double folderOpenDim = 0.2;
constexpr double noResultsFontSize = 22;
const AnimationCurve languageStepFade = AnimationCurve::easeOut(0.18);

using P = ModelProperty;

} // namespace

// Creates and connects the child widgets before it starts observing the model. The closing
// apply(), with every change set and no curve, then brings them all to the model's present state
// by the same path as later updates.
LauncherRootView::LauncherRootView(LauncherModel& model, PreferencesStore& preferences, QWidget* parent)
    : QWidget(parent), m_model(model), m_preferences(preferences),
      // Qt keeps the first interface made for a widget: the views' own must be known
      // before any of them exists.
      m_driver((LauncherAccessibility::installInterfaces(), new AnimationDriver(this))),
      m_metrics(model.metrics()), m_background(new BackgroundLayer(this)),
      m_grid(new GridLayer(
          model, [this](QPainter& painter, const QRect& exposed) { paintGrid(painter, exposed); }, this)),
      m_menuButton(new GlassCircleButton("line.3.horizontal", this)),
      m_newFolderButton(new GlassCircleButton("plus", this)), m_search(new SearchField(this)),
      m_pageDots(new PageDots(this)), m_saveProblemNotice(new SaveProblemNotice(this)), m_folderPanel(new FolderPanel(model, m_pictures, this)),
      m_warmTimer(new QTimer(this)), m_accessibility(new LauncherAccessibility(model, m_grid, m_folderPanel, this))
{
    // An interval of zero fires once waiting events are handled, so input and painting get their
    // turn between two slices of warmPictures(). Starting the timer again while it waits only
    // restarts it, so repeated calls to start() don't pile up.
    m_warmTimer->setSingleShot(true);
    m_warmTimer->setInterval(0);
    connect(m_warmTimer, &QTimer::timeout, this, &LauncherRootView::warmPictures);
    setObjectName(QStringLiteral("launcherRoot"));
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_newFolderButton->setObjectName(QStringLiteral("newFolderButton"));
    m_search->setObjectName(QStringLiteral("searchField"));
    m_pageDots->setObjectName(QStringLiteral("pageDots"));
    m_saveProblemNotice->setObjectName(QStringLiteral("saveProblemNotice"));
    m_background->setTheme(model.background());
    m_showLanguageStep = FirstLaunchLanguage::shouldShow(preferences);
    m_dpr = devicePixelRatioF();

    connect(m_menuButton, &QAbstractButton::clicked, this, &LauncherRootView::openSettingsMenu);
    connect(m_newFolderButton, &QAbstractButton::clicked, this, [this] { m_model.newEmptyFolder(); });
    connect(m_search, &SearchField::edited, this,
            [this](const QString& text) { m_model.setSearchText(text.toStdString()); });
    connect(m_search, &SearchField::clearPressed, this, [this] {
        m_model.setSearchText({});
        m_search->focusField();
    });
    m_pageDots->setOnSelect([this](long long page) { m_model.goToPage(page); });
    connect(m_driver, &AnimationDriver::frame, this, &LauncherRootView::onFrame);

    // The step exists only while it is needed, so m_languageStep may be null and is tested before
    // each use.
    if (m_showLanguageStep) {
        m_languageStep = new FirstLaunchLanguageView(
            model, [this] { finishLanguageStep(); }, offeredLanguages(),
            [this] { return m_background->composite(); }, this);
        m_languageStep->hide();
    }

    model.addObserver(this);
    // The refresh command looks every icon up again: a theme icon installed or replaced
    // since keeps its application's path, so nothing else would tell the tiles.
    m_iconsRemoved = IconCache<QIcon>::shared().observeImagesRemoved([this] { reloadIcons(); });
    // The desktop's interface font changed: the names prepared with the old family go too.
    m_tileFontChanged = TileNameFont::shared().observeChanges([this] { reloadIcons(); });

    // Start from the model as it is, without animation.
    m_presented.jumpTo(model.presented() ? 1 : 0);
    m_stepShown.jumpTo(m_showLanguageStep && model.presented() ? 1 : 0);
    retranslate();
    apply(std::nullopt, ModelChanges::all());
}

LauncherRootView::~LauncherRootView()
{
    // The model is held by reference and can outlive this view; it would otherwise go on notifying
    // a destroyed observer.
    m_model.removeObserver(this);
}

std::vector<AppLanguage> LauncherRootView::offeredLanguages()
{
    return {AppLanguage::selectable.begin(), AppLanguage::selectable.end()};
}

void LauncherRootView::setBackdropSource(DesktopBackdropSource* source)
{
    m_background->setBackdropSource(source);
}

void LauncherRootView::prepareBackdrop(QScreen* screen)
{
    m_background->prepareBackdrop(screen);
    // Composed now rather than in the first frame that shows it, which then only copies.
    m_background->composite();
}

void LauncherRootView::prepareBackdropFrom(const QImage& screenCopy)
{
    m_background->setBackdrop(screenCopy, false);
    m_background->composite(); // as above
}

bool LauncherRootView::hasBackdrop() const
{
    return m_background->hasBackdrop();
}

void LauncherRootView::prepareBackgroundAhead(QSize size, qreal dpr)
{
    m_background->prepareAhead(size, dpr);
}

void LauncherRootView::prepareToPresent()
{
    // Also before the window is first shown: the model learns the size the window's
    // layout gave, as it would from the first resize.
    reportSize();
    // The model may not be presented yet, with both value and target of m_presented at 0. Without
    // comingIn, prepareTileArt() would then leave all the pictures to the timer and the first
    // frame would lack them.
    prepareTileArt(GridDrawn::comingIn);
}

void LauncherRootView::presentFirstFrame(double presented)
{
    if (m_model.presented())
        return;
    m_presented.jumpTo(presented);
    m_stepShown.jumpTo(m_showLanguageStep ? presented : 0);
    layOutChrome(m_driver->now());
    m_grid->update();
}

void LauncherRootView::focusSearchField()
{
    m_search->focusField();
}

void LauncherRootView::openSettingsMenu()
{
    Q_EMIT menuRequested(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height() + 6)));
}

bool LauncherRootView::editFolderName()
{
    return m_folderPanel->editTitle();
}

QLineEdit* LauncherRootView::searchField() const
{
    return m_search->lineEdit();
}

void LauncherRootView::reloadIcons()
{
    // The cache must be emptied first, because forgetArt() prepares pictures right away and could
    // be handed the old ones again.
    m_pictures.clear();
    forgetArt();
}

void LauncherRootView::checkIconsFoundBeforeLookUp()
{
    if (m_pictures.checkPicturesFoundBeforeLookUp())
        forgetArt();
}

void LauncherRootView::forgetArt()
{
    // paintGrid() skips a tile without art until its picture has been made again.
    for (auto& tile : m_tiles.tiles())
        tile.hasArt = false;
    // Read before the cache is sized and pictures are made, since both depend on m_dpr.
    m_dpr = devicePixelRatioF();
    sizePictureCache();
    prepareTileArt();
    m_folderPanel->forgetArt(m_dpr);
    m_floating.forgetArt();
    m_floating.update(m_model, std::nullopt, m_driver->now(), m_dpr, m_pictures);
    m_grid->update();
}

// --- following the model ---------------------------------------------------------------

void LauncherRootView::modelDidChange(const ModelUpdate& update)
{
    apply(update.curve, update.changes);
}

// The order matters. Metrics and cache size come before the tiles, the folder panel and the
// floating icon, which are laid out with them. Layout and frame scheduling come last, because they
// read the values whose targets were just set. One `now` serves the whole update, so everything
// starts to move at the same moment.
void LauncherRootView::apply(const std::optional<AnimationCurve>& curve, const ModelChanges& changes)
{
    const double now = m_driver->now();
    m_dpr = devicePixelRatioF();
    if (changes.hasAny(P::size, P::columns, P::rows)) {
        m_metrics = m_model.metrics();
        sizePictureCache();
    }
    if (changes.has(P::background))
        m_background->setTheme(m_model.background());
    if (changes.has(P::language))
        retranslate();
    if (changes.has(P::presented)) {
        m_presented.setTarget(m_model.presented() ? 1 : 0, curve, now);
        m_stepShown.setTarget(m_showLanguageStep && m_model.presented() ? 1 : 0, curve, now);
        // Coming in, the grid is drawn from the next frame on and needs its pictures now.
        prepareTileArt();
    }
    if (changes.has(P::searchText))
        m_search->setText(QString::fromStdString(m_model.searchText()));
    if (changes.hasAny(P::saveProblem, P::language))
        updateSaveProblemNotice();

    // Another scan may bring other icons for the same applications.
    if (changes.has(P::apps)) {
        // P::apps also makes itemsChanged true below, so updateTiles() runs in the same update and
        // has the marked pictures made again.
        for (auto& tile : m_tiles.tiles())
            tile.hasArt = false;
        m_folderPanel->forgetArt(m_dpr);
    }
    // Tells updateTiles() whether the set of items may have changed. Scrolling, page turns, drags
    // and presses leave the set alone, so the identifiers needn't be collected and sorted for each
    // of them.
    const bool itemsChanged = changes.hasAny(P::items, P::apps, P::searchText, P::language);
    if (itemsChanged
        || changes.hasAny(P::page, P::scrollOffset, P::drag, P::mergeTargetID, P::pressedID, P::focusedID, P::size,
                          P::columns, P::rows))
        updateTiles(curve, now, itemsChanged);
    // A factor on the opacity of the tiles: 0.2 while a folder is open over them, otherwise 1.
    if (changes.has(P::openFolderID))
        m_dim.setTarget(m_model.openFolderID() ? folderOpenDim : 1, curve, now);
    if (changes.hasAny(P::searchText, P::openFolderID, P::items))
        m_dotsShown.setTarget(!m_model.isSearching() && !m_model.openFolderID() ? 1 : 0, curve, now);
    if (changes.hasAny(P::openFolderID, P::folderPage, P::folderScrollOffset, P::items, P::apps, P::drag, P::pressedID,
                       P::focusedID, P::size, P::columns, P::rows, P::language))
        m_folderPanel->update(curve, now, m_dpr);
    if (changes.hasAny(P::drag, P::trackerLocation, P::size, P::columns, P::rows, P::items))
        m_floating.update(m_model, curve, now, m_dpr, m_pictures);

    layOutChrome(now);
    // When nothing but the pointer's location has changed, a small part of the grid is enough to
    // repaint.
    scheduleFrames(changes.only(P::trackerLocation));
}

void LauncherRootView::updateTiles(const std::optional<AnimationCurve>& curve, double now, bool itemsChanged)
{
    const DisplayedItems displayed = m_model.displayedItems();
    m_searching = m_model.isSearching();
    m_noResults = m_searching && displayed.empty();
    if (itemsChanged || m_displayedKeys.empty()) {
        m_displayedKeys.clear();
        m_displayedKeys.reserve(displayed.size());
        for (const auto& item : displayed)
            m_displayedKeys.push_back(item.idHash());
        std::sort(m_displayedKeys.begin(), m_displayedKeys.end());
    }

    const double offset = -m_model.size().width * static_cast<double>(m_model.page()) + m_model.scrollOffset();
    const std::optional<std::string> highlight =
        m_searching && !displayed.empty() ? std::optional(displayed.front().id()) : std::nullopt;
    const auto& drag = m_model.drag();
    const auto& pressed = m_model.pressedID();
    const auto& merge = m_model.mergeTargetID();
    const auto& focused = m_model.focusedID();

    std::vector<TileStrip::Target> targets;
    for (const VisibleEntry& entry : m_model.visibleEntries(displayed)) {
        TileStrip::Target target;
        target.key = entry.id();
        target.name = m_model.name(entry.item);
        target.item = entry.item;
        target.place = {entry.center.x - offset, entry.center.y};
        target.pressed = pressed && *pressed == target.key;
        target.mergeTarget = merge && *merge == target.key;
        target.highlighted = highlight && *highlight == target.key;
        target.focused = focused && *focused == target.key;
        target.hidden = drag && drag->id == target.key;
        targets.push_back(std::move(target));
    }
    m_tiles.update(std::move(targets), offset, m_displayedKeys, curve, now);
    prepareTileArt();
    m_pageDots->setPages(m_model.pageCount(displayed), m_model.page());

    listPagesToMakeAhead(displayed);
    m_warmTimer->start();
}

void LauncherRootView::listPagesToMakeAhead(const DisplayedItems& displayed)
{
    // Two pages further on either side, so that turning pages never waits for icons;
    // from the first turn on. The pages on either side are laid out, and their pictures
    // made, anyway: a first turn has its page ready, and someone who opens what they
    // want from the first page holds no pictures of pages they never see.
    m_warmList.clear();
    const long long page = m_model.page();
    if (!m_firstPage)
        m_firstPage = page;
    if (page == *m_firstPage)
        return;
    const long long perPage = m_metrics.perPage();
    const auto count = static_cast<long long>(displayed.size());
    for (const long long p : {page + 2, page - 2}) {
        const long long first = p * perPage;
        if (p < 0 || first >= count)
            continue;
        for (long long i = first; i < std::min(first + perPage, count); ++i) {
            const LaunchItem& item = displayed[static_cast<std::size_t>(i)];
            m_warmList.emplace_back(item, m_model.name(item));
        }
    }
}

// A tile counts as near if it is within one cell's width of the window now or will be once the
// motion ends, so a tile on its way in has its picture before it arrives. For a window 1000 wide
// and cells of 120, near means an x between −120 and 1120.
bool LauncherRootView::isNearScreen(const TileStrip::Tile& tile, double now) const
{
    const double margin = m_metrics.cellSize().width;
    const auto within = [&](double x) { return x > -margin && x < width() + margin; };
    return within(m_tiles.offset(now) + tile.place.x.value(now))
           || within(m_tiles.offsetTarget() + tile.place.x.target());
}

void LauncherRootView::makeArt(TileStrip::Tile& tile)
{
    const auto& t = tile.target;
    // Metrics and scale are handed over with the picture, so that hasArtFor() can be asked later
    // whether it still suits the current ones.
    tile.keepArt(IconTile {t.item, t.name, m_metrics, t.pressed, t.mergeTarget, t.highlighted}.prepare(1, m_dpr, m_pictures),
                 m_metrics, 1);
}

// The target of m_presented counts as well as its value: as a fade in begins the value is still
// about 0, yet the next frames need the pictures.
void LauncherRootView::prepareTileArt(GridDrawn drawn)
{
    const double now = m_driver->now();
    // While the launcher is away the pictures are made in the background. Once it is
    // coming in, those of the tiles on screen are made at once: the fade's first frame
    // shows the page with its icons, never an empty backdrop that fills in later.
    const bool gridDrawn
        = drawn == GridDrawn::comingIn || m_presented.value(now) > 0.001 || m_presented.target() > 0;
    // One tile left over is enough to start the timer, as warmPictures() goes through all the
    // tiles again by itself.
    bool deferred = false;
    for (auto& tile : m_tiles.tiles()) {
        if (tile.hasArtFor(m_metrics, 1))
            continue;
        if (gridDrawn && isNearScreen(tile, now))
            makeArt(tile);
        else
            deferred = true;
    }
    if (deferred)
        m_warmTimer->start();
}

void LauncherRootView::sizePictureCache()
{
    // Pages of tile pictures kept: the page shown and the two on either side that are
    // made ahead are five, and a trim keeps three quarters of the budget; with eight, a
    // trim never takes pictures of those five, which would only be made again at once.
    // Pages further away are made again when they come back. Names are counted at their
    // frame's width, which most of them are far from filling: an upper bound.
    constexpr double pagesKept = 8;
    const auto layout = IconTile::layoutFor(m_metrics, {0, 0});
    const double margin = PictureCache::labelMargin;
    const double points = layout.icon.width() * layout.icon.height()
                          + (layout.label.width() + 2 * margin) * (layout.label.height() + 2 * margin);
    // Four bytes a pixel, and the pixel ratio counts twice. A tile of 20000 square points at ratio
    // 2 takes 320000 bytes; 35 tiles a page and 8 pages make about 90 million. The budget never
    // goes below 8 MiB, however small the grid.
    const double bytes = points * m_dpr * m_dpr * 4 * static_cast<double>(m_metrics.perPage()) * pagesKept;
    m_pictures.setBudget(std::max<std::size_t>(std::size_t {8} << 20, static_cast<std::size_t>(bytes)));
}

bool LauncherRootView::comingIn(double now) const
{
    // False during a fade out, whose target is 0, so making pictures ahead is held up only on the
    // way in.
    return m_presented.target() > 0 && m_presented.isAnimating(now);
}

void LauncherRootView::warmPictures()
{
    // Coming in, every frame of the fade draws the whole window: pictures made ahead
    // would only hold those frames up. The fade's last frame lets them go on.
    if (comingIn(m_driver->now())) {
        m_warmingHeld = true;
        return;
    }
    // A few milliseconds at a time, so frames keep their pace.
    constexpr qint64 budget = 4;
    QElapsedTimer spent;
    spent.start();
    for (auto& tile : m_tiles.tiles()) {
        if (tile.hasArtFor(m_metrics, 1))
            continue;
        if (spent.elapsed() >= budget) {
            m_warmTimer->start();
            return;
        }
        makeArt(tile);
    }
    while (!m_warmList.empty()) {
        if (spent.elapsed() >= budget) {
            m_warmTimer->start();
            return;
        }
        const auto [item, name] = std::move(m_warmList.back());
        m_warmList.pop_back();
        IconTile {item, name, m_metrics}.prepare(1, m_dpr, m_pictures);
    }
    Q_EMIT picturesMadeAhead();
}

void LauncherRootView::retranslate()
{
    m_search->setPlaceholder(QString::fromStdString(L::search()));
    m_search->lineEdit()->setAccessibleName(QString::fromStdString(L::search()));
    m_menuButton->setAccessibleName(QString::fromStdString(L::settings()));
    m_newFolderButton->setAccessibleName(QString::fromStdString(L::newFolder()));
    m_folderPanel->retranslate();
    if (m_languageStep)
        m_languageStep->retranslate();
    // The text for a search without results is looked up while painting, so a repaint is enough to
    // change its language.
    m_grid->update();
}

// --- painting ----------------------------------------------------------------------------

void LauncherRootView::paintGrid(QPainter& painter, const QRect& exposed)
{
    const double now = m_driver->now();
    // A spring may overshoot, so values are clamped before they serve as opacity.
    const double presented = std::clamp(m_presented.value(now), 0.0, 1.0);
    if (presented <= 0.001)
        return;
    const double dim = m_dim.value(now);
    const double offset = m_tiles.offset(now);
    const QRectF area(exposed);

    for (const auto& tile : m_tiles.tiles()) {
        if (tile.target.hidden || !tile.hasArt)
            continue;
        // The three factors multiply: halfway through the fade in with a folder open, a settled
        // tile is drawn at 0.5 × 0.2 × 1 = 0.1.
        const double opacity = presented * dim * std::clamp(tile.opacity.value(now), 0.0, 1.0);
        if (opacity <= 0.001)
            continue;
        const auto layout =
            IconTile::layoutFor(m_metrics, {offset + tile.place.x.value(now), tile.place.y.value(now)});
        if (!layout.bounds.intersects(area))
            continue;
        painter.setOpacity(opacity);
        IconTile::paint(painter, layout, tile.art, tile.merge.value(now), tile.target.highlighted,
                        tile.ring.value(now));
    }

    if (m_noResults) {
        painter.setOpacity(presented);
        painter.setFont(painting::systemFont(noResultsFontSize, QFont::Medium));
        painter.setPen(painting::white(0.7));
        const Rect content = m_metrics.contentRect();
        const QRectF box(content.x, content.midY() - 30, content.width, 60);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(L::noResults()));
    }

    // The last tile's opacity must not carry over to the folder panel, which is given `presented`
    // as its own argument. Panel and floating icon come after the tiles so that they lie on top.
    painter.setOpacity(1);
    if (m_folderPanel->isShown())
        m_folderPanel->paint(painter, now, presented, m_background->composite());

    if (m_floating.isShown()) {
        painter.setOpacity(presented);
        m_floating.paint(painter, now);
        // Remembered for the next partial repaint, which has to cover the place the icon leaves as
        // well as the new one, or a trail would remain.
        m_floatingPainted = m_floating.bounds(now);
    }
}

void LauncherRootView::updateSaveProblemNotice()
{
    // Without a problem the old text simply stays, since layOutChrome() gives the notice an
    // opacity of 0.
    if (const auto& problem = m_model.saveProblem())
        m_saveProblemNotice->setText(QString::fromStdString(L::saveProblemNotice(*problem)), noticeMaxWidth);
}

void LauncherRootView::layOutChrome(double now)
{
    const double width = this->width();
    const double height = this->height();
    const double presented = std::clamp(m_presented.value(now), 0.0, 1.0);

    // The two buttons and the field are centred as one row. If the field were 240 wide, the row
    // would be 88 + 240 + 24 = 352; in a window 1000 wide the parts then start at 324, 380 and
    // 436.
    const double row = GlassCircleButton::diameter * 2 + SearchField::width + topRowSpacing * 2;
    double x = std::round((width - row) / 2);
    m_menuButton->move(static_cast<int>(x), static_cast<int>(topRowY));
    x += GlassCircleButton::diameter + topRowSpacing;
    m_newFolderButton->move(static_cast<int>(x), static_cast<int>(topRowY));
    x += GlassCircleButton::diameter + topRowSpacing;
    m_search->move(static_cast<int>(x), static_cast<int>(topRowY + (GlassCircleButton::diameter - SearchField::height) / 2));
    setWidgetOpacity(m_menuButton, presented);
    setWidgetOpacity(m_newFolderButton, presented);
    setWidgetOpacity(m_search, presented, true);

    m_pageDots->move(static_cast<int>(std::round((width - m_pageDots->width()) / 2)),
                     static_cast<int>(std::round(height - dotsBottomPadding - m_pageDots->height())));
    setWidgetOpacity(m_pageDots, presented * std::clamp(m_dotsShown.value(now), 0.0, 1.0));

    // Between the last row of tiles and the page dots, where it covers no tile, no control
    // and no text being typed; just above the dots when the grid leaves no room.
    const double dotsTop = height - dotsBottomPadding - PageDots::square;
    // The last cell of a full page lies in the bottom row, so its tile marks where the grid ends
    // even when the page shown has fewer items.
    const double gridBottom = m_metrics.tileRect(m_metrics.cellCenter(m_metrics.perPage() - 1)).maxY();
    // Takes the higher of two places. For a notice 30 high, a grid ending at 800 and dots at 900,
    // the middle gives 835 and the limit above the dots 864, so 835 is used. With the grid ending
    // at 890 the middle would be 880, and the limit of 864 wins.
    const double noticeTop = std::min((gridBottom + dotsTop - SaveProblemNotice::height) / 2,
                                      dotsTop - noticeAboveDots - SaveProblemNotice::height);
    m_saveProblemNotice->move(static_cast<int>(std::round((width - m_saveProblemNotice->width()) / 2)),
                              static_cast<int>(std::round(noticeTop)));
    setWidgetOpacity(m_saveProblemNotice, m_model.saveProblem() ? presented : 0);

    m_folderPanel->layOutControls(now, presented);

    // The step covers the whole window and is raised each time, so it stays above every other
    // child.
    if (m_languageStep) {
        m_languageStep->setGeometry(rect());
        m_languageStep->raise();
        setWidgetOpacity(m_languageStep, std::clamp(m_stepShown.value(now), 0.0, 1.0));
    }
}

// --- the language step -------------------------------------------------------------------

void LauncherRootView::finishLanguageStep()
{
    FirstLaunchLanguage::complete(m_preferences);
    // Cleared before the fade begins: a later change of `presented` then keeps the step's target
    // at 0, and settle() may delete the step once it has faded.
    m_showLanguageStep = false;
    const double now = m_driver->now();
    m_stepShown.setTarget(0, languageStepFade, now);
    layOutChrome(now);
    scheduleFrames(false);
}

// --- frames ------------------------------------------------------------------------------

std::array<AnimatedValue*, 4> LauncherRootView::chromeValues()
{
    // A value missing from this list would not keep the driver running and would not be settled.
    // The const overload below must name the same ones.
    return {&m_presented, &m_dim, &m_dotsShown, &m_stepShown};
}

std::array<const AnimatedValue*, 4> LauncherRootView::chromeValues() const
{
    return {&m_presented, &m_dim, &m_dotsShown, &m_stepShown};
}

bool LauncherRootView::isAnimatingBesidesFloating(double now) const
{
    const auto values = chromeValues();
    return std::any_of(values.begin(), values.end(), [now](const AnimatedValue* value) { return value->isAnimating(now); })
           || m_tiles.isAnimating(now) || m_folderPanel->isAnimating(now);
}

bool LauncherRootView::isAnimating(double now) const
{
    return isAnimatingBesidesFloating(now) || m_floating.isAnimating(now);
}

void LauncherRootView::settle(double now)
{
    for (AnimatedValue* value : chromeValues())
        value->settle(now);
    m_tiles.settle(now);
    m_folderPanel->settle(now);
    m_floating.settle(now);
    if (m_languageStep && !m_showLanguageStep && !m_stepShown.isAnimating(now)) {
        // Deletion is put off because this can run inside the step's own callback:
        // finishLanguageStep() reaches settle() through scheduleFrames() when nothing is
        // animating.
        m_languageStep->deleteLater();
        m_languageStep = nullptr;
    }
}

void LauncherRootView::scheduleFrames(bool floatingOnly)
{
    const double now = m_driver->now();
    const bool animating = isAnimating(now);
    if (floatingOnly && !animating) {
        // A pointer move during a drag redraws only where the floating icon was and is.
        m_grid->update(m_floatingPainted.united(m_floating.bounds(now)).toAlignedRect());
        return;
    }
    // A full repaint is needed here even without animation, since tiles, panel or message may have
    // changed. In that case no frame will follow, so the values are settled at once.
    m_grid->update();
    if (animating)
        m_driver->run();
    else
        settle(now);
}

void LauncherRootView::onFrame()
{
    const double now = m_driver->now();
    // A tile sliding into view before its pictures were made gets them now, never in paint.
    prepareTileArt();
    if (m_warmingHeld && !comingIn(now)) {
        m_warmingHeld = false;
        m_warmTimer->start();
    }
    const bool animating = isAnimating(now);
    // While only the floating icon moves, the rest of the grid is unchanged and its old and new
    // areas are all that needs painting.
    const bool onlyFloating = m_floating.isAnimating(now) && !isAnimatingBesidesFloating(now);
    if (onlyFloating)
        m_grid->update(m_floatingPainted.united(m_floating.bounds(now)).toAlignedRect());
    else
        m_grid->update();
    layOutChrome(now);
    // On the last frame the values are settled and the layout is repeated with them. The repaint
    // asked for above is only queued, so it too shows the settled state.
    if (!animating) {
        settle(now);
        layOutChrome(now);
        m_driver->stop();
    }
}

// --- geometry ----------------------------------------------------------------------------

void LauncherRootView::reportSize()
{
    const Size size {static_cast<double>(width()), static_cast<double>(height())};
    // Resizing, showing and preparing all report the size; passing on only a different one spares
    // the model repeated updates.
    if (!(m_model.size() == size))
        m_model.setSize(size);
}

void LauncherRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_grid->setGeometry(rect());
    reportSize();
    // Needed even when the model already has this size, because then no update comes from it to
    // place the controls.
    layOutChrome(m_driver->now());
}

void LauncherRootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reportSize();
}

// forgetArt() stores the new pixel ratio in m_dpr, so one change of density has the pictures made
// again only once.
void LauncherRootView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Moving to a screen of another pixel density needs pictures at the new density.
    if (event->type() == QEvent::ScreenChangeInternal && devicePixelRatioF() != m_dpr)
        forgetArt();
}
