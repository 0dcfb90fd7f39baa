#pragma once

#include "catalog/Folder.h"
#include "model/FolderMetrics.h"
#include "platform/AnimationCurve.h"
#include "views/TileStrip.h"
#include "views/animation/AnimatedValue.h"

#include <QObject>
#include <QPainter>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <optional>

class LauncherModel;
class PictureCache;
class PageDots;
class QAbstractButton;
class QLineEdit;
class QWidget;

// The open folder: a frosted panel with continuous corners over the dimmed grid, the
// folder's applications on its own pages (scaled like the folder's cells), "Drag apps
// here" while it is empty; and, in the chrome above, its name as an editable title
// that renames on every keystroke, a "Delete Folder" capsule while it is empty and
// page dots when it has several pages. It scales in from 0.92 with a fade and leaves
// the same way, with the curve of the change that opened or closed it; the folder it
// showed is kept until it has faded out.
class FolderPanel final : public QObject {
    Q_OBJECT
public:
    // The controls are created as children of `chrome`, above the grid layer.
    FolderPanel(LauncherModel& model, PictureCache& pictures, QWidget* chrome);
    ~FolderPanel() override;

    void update(const std::optional<AnimationCurve>& curve, double now, qreal dpr);
    void retranslate();
    // Makes the tiles' pictures again (other icons, another pixel density).
    void forgetArt(qreal dpr);

    // The panel and its tiles, drawn in the grid layer at `opacity` (the launcher's).
    void paint(QPainter& painter, double now, double opacity, const QImage& backdrop) const;
    // Places and fades the chrome controls for the frame at `now`.
    void layOutControls(double now, double opacity);

    bool isShown() const { return m_folder.has_value(); }
    bool isAnimating(double now) const;
    void settle(double now);

    PageDots* pageDots() const { return m_dots; }
    // Puts the keyboard into the open folder's name, all of it selected, as a click on it
    // does; false when no folder is open.
    bool editTitle();
    // For the panel's accessible interface: the model it reads, and the widget whose
    // coordinates it paints in.
    LauncherModel& model() const { return m_model; }
    QWidget& chrome() const;

    static constexpr double cornerRadius = 30;
    static constexpr double enterScale = 0.92;

private:
    QRectF panelRect(double now) const;
    void prepareArt(qreal dpr);

    LauncherModel& m_model;
    PictureCache& m_pictures;
    std::optional<Folder> m_folder;
    std::optional<FolderMetrics> m_fm;
    bool m_open = false;
    AnimatedValue m_appear {0};
    AnimatedValue m_x {0, 0.01};
    AnimatedValue m_y {0, 0.01};
    AnimatedValue m_width {0, 0.01};
    AnimatedValue m_height {0, 0.01};
    AnimatedValue m_deleteShown {0};
    AnimatedValue m_dotsShown {0};
    TileStrip m_tiles;
    mutable QPixmap m_shadow; // the nine slices of the shadow; made on the first paint
    QLineEdit* m_title;
    QAbstractButton* m_delete;
    PageDots* m_dots;
};
