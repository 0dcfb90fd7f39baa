#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

class LauncherModel;

// The grid layer: a transparent surface over the whole window that paints the pages
// of tiles, the open folder and the floating icon (through the root view), and sends
// every press, move and release of the left button to the model as one pointer
// gesture, measured in window coordinates. Taps, drags, drops and clicks outside a
// folder are all decided by the model, not here.
class GridLayer final : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const QRect& exposed)>;

    GridLayer(LauncherModel& model, Painter painter, QWidget* parent);

    // For the layer's accessible interface, which reads the tiles from the model.
    LauncherModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Whether this layer still follows a press; drops one the model has cancelled.
    bool followsGesture();

    LauncherModel& m_model;
    Painter m_painter;
    bool m_tracking = false;
    QPointF m_start;
};
