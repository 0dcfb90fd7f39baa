#pragma once

#include "catalog/BackgroundTheme.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <future>
#include <vector>

class DesktopBackdropSource;
class QScreen;

// The launcher's background: the desktop it covers, blurred, with the theme's diagonal
// gradient over it at 0.58 and a soft white glow from the middle of the top edge.
// Where the desktop cannot be read (no wallpaper found on Wayland, the offscreen
// platform) an opaque dark tint takes its place. Everything is composed into one picture per size, theme and
// backdrop, so a frame only copies it. Nothing in it has detail finer than a few
// pixels, so that picture has half the screen's pixels each way: a quarter of the
// memory, and a frame still only copies, each pixel twice.
class BackgroundLayer final : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundLayer(QWidget* parent = nullptr);
    ~BackgroundLayer() override;

    void setTheme(BackgroundTheme theme);
    BackgroundTheme theme() const { return m_theme; }

    // Where prepareBackdrop() reads the desktop; not owned. Without one, or where it
    // reads nothing, the tint is used.
    void setBackdropSource(DesktopBackdropSource* source) { m_backdropSource = source; }
    // Starts making, on a thread of its own, what composing at `widgetSize` points and
    // `dpr` needs whatever the desktop behind: the theme's gradient and glow, and the
    // memory the composite is written to. A start thus composes its first backdrop with
    // those ready. Nothing happens once they were made.
    void prepareAhead(QSize widgetSize, qreal dpr);
    // Reads the screen the launcher is about to cover and blurs it, once per showing.
    // Call it just before the window appears.
    void prepareBackdrop(QScreen* screen);
    // Uses `image` as the desktop behind the launcher (already blurred or not).
    void setBackdrop(const QImage& image, bool blurred);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    // The composed background as drawn, for the frosted panels drawn over it. Its
    // devicePixelRatio() is half the widget's: it covers the widget at half its pixels.
    const QImage& composite();

    struct Colors {
        QColor start;
        QColor middle;
        QColor end;
    };
    static Colors colors(BackgroundTheme theme);
    // What stands in for the desktop where none could be read. Opaque even in a
    // translucent window: a half-seen desktop unblurred behind the grid reads badly.
    static QColor tint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Ahead {
        qreal ratio = 0;
        BackgroundTheme theme = BackgroundTheme::blue;
        QImage overlay;
        QImage composite; // the tint under the overlay
    };

    void rebuild();
    // What prepareAhead() made, where it fits.
    void adoptAhead();
    static void composeTint(const QImage& overlay, QImage& composite);
    static QSize compositeSizeFor(QSize widgetSize, qreal dpr);
    QSize compositeSize() const;
    QImage::Format compositeFormat() const;
    // Takes the desktop averaged down to an eighth of its size, and blurs it.
    void setReducedBackdrop(QImage reduced);

    BackgroundTheme m_theme = BackgroundTheme::blue;
    QImage m_backdrop; // blurred, small; enlarged when composed
    QImage m_overlay; // the theme's gradient and glow, translucent, at the composite's size
    BackgroundTheme m_overlayTheme = BackgroundTheme::blue;
    qreal m_overlayRatio = 0;
    QImage m_composite;
    // The composite holds the tint under the overlay: what shows without a backdrop.
    bool m_compositeIsTint = false;
    // Working memory of composing, let go once it is composed.
    std::vector<QImage> m_doublings;
    std::vector<std::uint32_t> m_scratch;
    bool m_stale = true;
    DesktopBackdropSource* m_backdropSource = nullptr;
    std::future<Ahead> m_ahead; // last: a thread still making it is waited for first
};
