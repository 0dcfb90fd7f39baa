/*
 * Draws the open folder's panel and drives its title, delete capsule and page dots, all from the
 * model's state. `update` reads the model, gives the animated values new targets and prepares the
 * tiles' pictures; `paint` and `layOutControls` then read those values at `now`, so one update can
 * serve many frames. Both need the folder and metrics that `update` stores, and without them
 * `paint` draws nothing. The controls change nothing here themselves: they call the model, and the
 * result comes back with the next `update`. `settle` drops the stored folder once a closed panel
 * has faded out.
 */
#include "views/FolderPanel.h"

#include "catalog/UnicodeText.h"
#include "graphics/ImageEffects.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "views/FolderTitleField.h"
#include "views/IconTile.h"
#include "views/PageDots.h"
#include "views/Painting.h"
#include "views/PictureCache.h"
#include "views/WidgetOpacity.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QtWidgets/qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double shadowRadius = 30;
constexpr double shadowOpacity = 0.25;
constexpr double shadowOffset = 10;
constexpr double titleFontSize = 24;
constexpr double titleMaxWidth = 420;
constexpr double titleHeight = 40;
constexpr double deleteBelowCenter = 34;
constexpr double dotsBelowGrid = 22;

// The "Delete Folder" capsule: medium 13-point text at 0.85 white, padded 14 by 6, on
// white at 0.16; the capsule is the hit shape.
class DeleteFolderButton final : public QAbstractButton {
public:
    explicit DeleteFolderButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    // The fixed size follows the text, 28 being twice the 14-point side padding and 12 twice the 6
    // above and below. A new label can therefore change the width, and `layOutControls` reads the
    // width afresh to keep the capsule centred.
    void setLabel(const QString& label)
    {
        setText(label);
        const QFontMetricsF metrics(painting::systemFont(13, QFont::Medium));
        setFixedSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(label) + 28)),
                     static_cast<int>(std::ceil(metrics.height() + 12)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(painting::capsule(QRectF(rect())), painting::white(isDown() ? 0.24 : 0.16));
        painter.setFont(painting::systemFont(13, QFont::Medium));
        painter.setPen(painting::white(0.85));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
    bool hitButton(const QPoint& position) const override
    {
        // `position` names a whole pixel, so half a point is added to test its middle against the
        // capsule instead of its top-left corner.
        return painting::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
    }
};

// The panel's shadow, drawn once for a small rounded rectangle and stretched by its
// nine slices to any panel.
struct ShadowSlices {
    static double extent() { return std::ceil(shadowRadius * 1.5); } // three standard deviations
    static double corner() { return extent() * 2 + FolderPanel::cornerRadius; }
};

QPixmap makeShadow()
{
    const double extent = ShadowSlices::extent();
    // The numbers: the core is 2 × (120 − 45) + 1 = 151 and the side 151 + 90 = 241, which is two
    // corners of 120 and a single pixel between them to stretch.
    const double core = 2 * (ShadowSlices::corner() - extent) + 1;
    const int side = static_cast<int>(core + 2 * extent);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the canvas before the
        // blur changes the pixels.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(painting::continuousRoundedRect(QRectF(extent, extent, core, core), FolderPanel::cornerRadius),
                         painting::black(shadowOpacity));
    }
    image_effects::blur(canvas, shadowRadius / 2);
    return QPixmap::fromImage(canvas);
}

} // namespace

// The panel and its three controls are all children of `chrome`, which deletes them, so the
// destructor has nothing to do. The controls start hidden.
FolderPanel::FolderPanel(LauncherModel& model, PictureCache& pictures, QWidget* chrome)
    : QObject(chrome), m_model(model), m_pictures(pictures), m_title(new FolderTitleField(chrome)),
      m_delete(new DeleteFolderButton(chrome)), m_dots(new PageDots(chrome))
{
    m_title->setObjectName(QStringLiteral("folderTitle"));
    m_title->setFrame(false);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(painting::systemFont(titleFontSize, QFont::DemiBold));
    m_title->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px;"
                                          " color: white; selection-background-color: rgba(255, 255, 255, 80);"
                                          " selection-color: white; }"));
    m_title->hide();
    m_delete->setObjectName(QStringLiteral("deleteFolder"));
    m_delete->hide();
    m_dots->setObjectName(QStringLiteral("folderPageDots"));
    m_dots->hide();

    // `textEdited` fires for the user's typing only, not for `setText`, so the name that `update`
    // writes into the field does not come back as a rename. `m_open` is tested as well because a
    // closed folder stays in `m_folder` while it fades, and must no longer be changed.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_folder || !m_open)
            return;
        m_model.renameFolder(m_folder->id, text.toStdString());
    });
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (!m_folder || !m_open)
            return;
        m_model.deleteEmptyFolder(m_folder->id);
    });
    m_dots->setOnSelect([this](long long page) { m_model.goToFolderPage(page); });
    retranslate();
}

FolderPanel::~FolderPanel() = default;

bool FolderPanel::editTitle()
{
    if (!m_open)
        return false;
    // Shown first, since the title may still be hidden at the start of the fade and a hidden
    // widget cannot hold the keyboard.
    m_title->show();
    m_title->setFocus(Qt::ShortcutFocusReason);
    m_title->selectAll();
    return true;
}

QWidget& FolderPanel::chrome() const
{
    // Holds because the constructor passes `chrome` as the parent; giving the panel another parent
    // that is not a widget would break this cast.
    return *static_cast<QWidget*>(parent());
}

void FolderPanel::retranslate()
{
    static_cast<DeleteFolderButton*>(m_delete)->setLabel(QString::fromStdString(L::deleteFolder()));
    m_title->setAccessibleName(QString::fromStdString(L::folderName()));
}

void FolderPanel::update(const std::optional<AnimationCurve>& curve, double now, qreal dpr)
{
    // A closed folder keeps its contents and metrics here, so that there is something to paint
    // during the fade. Without a curve there is no fade, and `settle` is called at once to let
    // them go.
    const auto open = m_model.folder(m_model.openFolderID());
    if (!open) {
        if (m_open) {
            m_open = false;
            m_appear.setTarget(0, curve, now);
            if (!curve)
                settle(now);
        }
        return;
    }

    const long long count = static_cast<long long>(open->apps.size());
    const FolderMetrics fm(count, m_model.metrics());
    const Rect p = fm.panelRect;
    // Has to be worked out before `m_open` and `m_folder` are overwritten below. It is true for a
    // first opening, for a change to another folder, and for the same folder opened again while it
    // was leaving; only in the last case do the values carry on from where they are.
    const bool fresh = !m_open || !m_folder || m_folder->id != open->id;
    if (fresh) {
        // Comes in from nothing, or from wherever a leaving panel had got to.
        if (!m_folder || m_folder->id != open->id) {
            m_appear.jumpTo(0);
            m_tiles.clear();
            m_x.jumpTo(p.x);
            m_y.jumpTo(p.y);
            m_width.jumpTo(p.width);
            m_height.jumpTo(p.height);
            m_deleteShown.jumpTo(open->apps.empty() ? 1 : 0);
            m_dotsShown.jumpTo(fm.pageCount >= 2 ? 1 : 0);
        }
        m_appear.setTarget(1, curve, now);
    }
    m_x.setTarget(p.x, curve, now);
    m_y.setTarget(p.y, curve, now);
    m_width.setTarget(p.width, curve, now);
    m_height.setTarget(p.height, curve, now);
    m_deleteShown.setTarget(open->apps.empty() ? 1 : 0, curve, now);
    m_dotsShown.setTarget(fm.pageCount >= 2 ? 1 : 0, curve, now);
    m_open = true;
    m_folder = *open;
    m_fm = fm;

    const long long shown = fm.shownPage(m_model.folderPage());
    const auto& drag = m_model.drag();
    const auto& pressed = m_model.pressedID();
    const auto& focused = m_model.focusedID();
    std::vector<TileStrip::Target> targets;
    // Only the shown page and its neighbours get tiles, enough to scroll one page either way. On
    // page 0 of 3 these are pages 0 and 1. An empty folder gives `first` and `end` both 0, hence
    // no targets.
    for (long long page = std::max(shown - 1, 0LL); page <= std::min(shown + 1, fm.pageCount - 1); ++page) {
        const long long first = page * fm.perPage;
        const long long end = std::min(first + fm.perPage, count);
        for (long long i = first; i < end; ++i) {
            const std::string& path = open->apps[static_cast<std::size_t>(i)];
            TileStrip::Target target;
            target.key = "a:" + path;
            target.item = LaunchItem::app(path);
            target.name = m_model.name(target.item);
            const Point cell = fm.cellCenter(i - first);
            // Pages lie side by side, one panel width apart, and the strip's offset brings the
            // shown one into the panel. With a width of 600 and page 2 shown, a tile on page 1 is
            // drawn at cell.x + 600 − 1200, one width to the left.
            target.place = {cell.x + p.width * static_cast<double>(page), cell.y};
            target.pressed = pressed && *pressed == target.key;
            target.focused = focused && *focused == target.key;
            target.hidden = drag && drag->id == target.key;
            targets.push_back(std::move(target));
        }
    }
    // Covers every application in the folder, including those on pages too far away to have a
    // target, with the same "a:" prefix as the targets' keys.
    std::vector<std::uint64_t> displayed;
    displayed.reserve(open->apps.size());
    for (const auto& path : open->apps)
        displayed.push_back(idHash("a:" + path));
    std::sort(displayed.begin(), displayed.end());
    const double offset = -p.width * static_cast<double>(shown) + m_model.folderScrollOffset();
    m_tiles.update(std::move(targets), offset, displayed, curve, now);
    prepareArt(dpr);

    m_dots->setPages(fm.pageCount, shown);
    const QString name = QString::fromStdString(open->name);
    // Setting the text moves the cursor to the end, so it is left alone while it already says the
    // same. Names that differ only in how Unicode composes their accents count as the same, or
    // typing such a letter could throw the cursor about.
    if (m_title->text() != name && !unicode::canonicallyEqual(m_title->text().toStdString(), open->name))
        m_title->setText(name);
}

void FolderPanel::forgetArt(qreal dpr)
{
    // `hasArtFor` is asked about grid and scale, not pixel density or changed icons, so the flag
    // is cleared to have every picture made again.
    for (auto& tile : m_tiles.tiles())
        tile.hasArt = false;
    prepareArt(dpr);
}

void FolderPanel::prepareArt(qreal dpr)
{
    if (!m_fm)
        return;
    const GridMetrics grid = m_fm->grid;
    const double scale = m_fm->scale;
    for (auto& tile : m_tiles.tiles()) {
        const auto& t = tile.target;
        if (tile.hasArtFor(grid, scale))
            continue;
        tile.keepArt(IconTile {t.item, t.name, grid, t.pressed, false, false}.prepare(scale, dpr, m_pictures), grid, scale);
    }
}

QRectF FolderPanel::panelRect(double now) const
{
    return {m_x.value(now), m_y.value(now), m_width.value(now), m_height.value(now)};
}

void FolderPanel::paint(QPainter& painter, double now, double opacity, const QImage& backdrop) const
{
    if (!m_folder || !m_fm)
        return;
    const double appear = m_appear.value(now);
    const double alpha = std::clamp(appear, 0.0, 1.0) * opacity;
    if (alpha <= 0.001)
        return;
    const QRectF panel = panelRect(now);
    // `appear` is not clamped here, unlike in `alpha`, so a curve that overshoots may swell the
    // panel slightly past full size. Halfway, at 0.5, the scale is 0.92 + 0.08 × 0.5 = 0.96.
    const double scale = enterScale + (1 - enterScale) * appear;

    painter.save();
    painter.setOpacity(alpha);
    painter.translate(panel.center());
    painter.scale(scale, scale);
    painter.translate(-panel.center());
    painter.setRenderHint(QPainter::Antialiasing);
    if (scale != 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const double extent = ShadowSlices::extent();
    const double corner = ShadowSlices::corner();
    const QRectF shadowArea = panel.adjusted(-extent, -extent + shadowOffset, extent, extent + shadowOffset);
    const int c = static_cast<int>(corner);
    // Made when a panel is first drawn, not while the launcher starts: blurring it is a
    // few milliseconds of a first frame that shows no folder.
    if (m_shadow.isNull())
        m_shadow = makeShadow();
    qDrawBorderPixmap(&painter, shadowArea.toAlignedRect(), QMargins(c, c, c, c), m_shadow);

    // The material: what lies behind the launcher, frosted, lightened a little.
    const QPainterPath shape = painting::continuousRoundedRect(panel, cornerRadius);
    if (!backdrop.isNull()) {
        QBrush material(backdrop);
        // The inverse cancels the panel's own scaling, so the backdrop stays fixed to the window
        // while the panel grows over it. The division turns image pixels into points: at a ratio
        // of 2, pixel 200 lies at point 100.
        QTransform toWindow = painter.worldTransform().inverted();
        toWindow.scale(1 / backdrop.devicePixelRatio(), 1 / backdrop.devicePixelRatio());
        material.setTransform(toWindow);
        painter.fillPath(shape, material);
    } else {
        painter.fillPath(shape, QColor(30, 34, 48));
    }
    painter.fillPath(shape, painting::white(0.06));
    painting::strokeInside(painter, panel, cornerRadius, 1, painting::white(0.18));

    // Keeps tiles of the neighbouring pages from showing outside the panel; the final `restore`
    // lifts the clip again.
    if (m_fm->pageCount >= 2)
        painter.setClipRect(panel, Qt::IntersectClip);
    const double strip = m_tiles.offset(now);
    for (const auto& tile : m_tiles.tiles()) {
        if (tile.target.hidden || !tile.hasArt)
            continue;
        const double tileOpacity = tile.opacity.value(now);
        if (tileOpacity <= 0.001)
            continue;
        const auto l = IconTile::layoutFor(m_fm->grid, {strip + tile.place.x.value(now), tile.place.y.value(now)},
                                           m_fm->scale);
        if (!l.bounds.intersects(panel))
            continue;
        // `setOpacity` replaces the previous value instead of multiplying it, so `alpha` goes into
        // each tile's opacity, and is set again before the text of an empty folder.
        painter.setOpacity(alpha * std::clamp(tileOpacity, 0.0, 1.0));
        IconTile::paint(painter, l, tile.art, 0, false, tile.ring.value(now));
    }

    if (m_folder->apps.empty()) {
        painter.setOpacity(alpha);
        const Rect grid = m_fm->gridRect();
        painter.setFont(painting::systemFont(15));
        painter.setPen(painting::white(0.6));
        // Reaches 200 points past the grid on both sides, leaving room for long translations while
        // the text stays centred on the grid.
        const QRectF box(grid.x - 200, grid.midY() - 20, grid.width + 400, 40);
        painter.drawText(box, Qt::AlignCenter, QString::fromStdString(L::emptyFolder()));
    }
    painter.restore();
}

void FolderPanel::layOutControls(double now, double opacity)
{
    if (!m_folder || !m_fm) {
        setWidgetOpacity(m_title, 0);
        setWidgetOpacity(m_delete, 0);
        setWidgetOpacity(m_dots, 0);
        return;
    }
    const double appear = std::clamp(m_appear.value(now), 0.0, 1.0) * opacity;
    // The controls are placed by the final panel rectangle, not the animated one that `paint`
    // uses: they fade in where they will stay.
    const Rect p = m_fm->panelRect;

    // At most 420 wide, with at least 30 points free on each side: a panel of 450 gives 390, one
    // of 600 gives 420.
    const double width = std::min(titleMaxWidth, p.width - 60);
    m_title->setGeometry(static_cast<int>(std::lround(p.midX() - width / 2)),
                         static_cast<int>(std::lround(p.y + m_fm->titleHeight / 2 + 4 - titleHeight / 2)),
                         static_cast<int>(std::lround(width)), static_cast<int>(titleHeight));
    // A name being edited stays, however early in the panel's appearance: F2 typed right
    // after the folder opened must not lose the keys to a title hidden at opacity 0.
    setWidgetOpacity(m_title, appear, m_title->hasFocus());

    // Under "Drag apps here", in the middle of an empty folder's one row.
    const Rect emptyGrid = FolderMetrics(0, m_fm->grid).gridRect();
    m_delete->move(static_cast<int>(std::lround(emptyGrid.midX() - m_delete->width() / 2.0)),
                   static_cast<int>(std::lround(emptyGrid.midY() + deleteBelowCenter - m_delete->height() / 2.0)));
    setWidgetOpacity(m_delete, appear * std::clamp(m_deleteShown.value(now), 0.0, 1.0));

    const Rect grid = m_fm->gridRect();
    m_dots->move(static_cast<int>(std::lround(p.midX() - m_dots->width() / 2.0)),
                 static_cast<int>(std::lround(grid.maxY() + dotsBelowGrid - m_dots->height() / 2.0)));
    setWidgetOpacity(m_dots, appear * std::clamp(m_dotsShown.value(now), 0.0, 1.0));
}

bool FolderPanel::isAnimating(double now) const
{
    // An animated value added to the panel belongs both here and in `settle`, or its movement goes
    // unnoticed.
    return m_appear.isAnimating(now) || m_x.isAnimating(now) || m_y.isAnimating(now) || m_width.isAnimating(now)
           || m_height.isAnimating(now) || m_deleteShown.isAnimating(now) || m_dotsShown.isAnimating(now)
           || m_tiles.isAnimating(now);
}

void FolderPanel::settle(double now)
{
    for (AnimatedValue* value : {&m_appear, &m_x, &m_y, &m_width, &m_height, &m_deleteShown, &m_dotsShown})
        value->settle(now);
    m_tiles.settle(now);
    // Checked after the values have settled, so the folder goes in the same call that ends the
    // fade. From then on `isShown` is false, and the next opening starts from nothing.
    if (!m_open && !m_appear.isAnimating(now) && m_appear.target() <= 0) {
        m_folder.reset();
        m_fm.reset();
        m_tiles.clear();
    }
}
