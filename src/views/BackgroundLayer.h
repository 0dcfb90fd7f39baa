#pragma once

#include "catalog/BackgroundTheme.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QScreen;

// The launcher's background: the desktop it covers, blurred, with the theme's diagonal
// gradient over it at 0.58 and a soft white glow from the middle of the top edge.
// Where the screen cannot be read (Wayland, the offscreen platform) a dark tint takes
// the desktop's place. Everything is composed into one picture per size, theme and
// backdrop, so a frame only copies it.
class BackgroundLayer final : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundLayer(QWidget* parent = nullptr);

    void setTheme(BackgroundTheme theme);
    BackgroundTheme theme() const { return m_theme; }

    // Grabs the screen the launcher is about to cover and blurs it, once per showing.
    // Call it just before the window appears. On X11 only; elsewhere the tint is used.
    void prepareBackdrop(QScreen* screen);
    // Uses `image` as the desktop behind the launcher (already blurred or not).
    void setBackdrop(const QImage& image, bool blurred);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    // The composed background as drawn, for the frosted panels drawn over it.
    const QPixmap& composite();

    struct Colors {
        QColor start;
        QColor middle;
        QColor end;
    };
    static Colors colors(BackgroundTheme theme);
    // What stands in for the desktop where none was grabbed: opaque unless the window
    // itself is translucent.
    static QColor tint(bool translucentWindow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    BackgroundTheme m_theme = BackgroundTheme::blue;
    QImage m_backdrop; // blurred, small; enlarged when composed
    QImage m_overlay; // the theme's gradient and glow, translucent
    BackgroundTheme m_overlayTheme = BackgroundTheme::blue;
    QPixmap m_composite;
    bool m_stale = true;
};
