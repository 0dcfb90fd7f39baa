/*
 * Measures, shortens and paints a one-line message. setText does the measuring with the font set
 * in the constructor and fixes the widget's size. paintEvent then only draws the shortened text
 * left in m_shown.
 */
#include "views/SaveProblemNotice.h"

#include "views/Painting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double fontSize = 13;
constexpr int padding = 14;

} // namespace

SaveProblemNotice::SaveProblemNotice(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(painting::systemFont(fontSize));
    hide();
}

void SaveProblemNotice::setText(const QString& text, int maxWidth)
{
    m_text = text;
    const QFontMetricsF metrics(font());
    const double textRoom = std::max(0, maxWidth - 2 * padding);
    m_shown = metrics.elidedText(text, Qt::ElideRight, textRoom);
    // Rounded up so that the text keeps its full room: an advance of 100.2 gives 101 + 28 = 129.
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_shown))) + 2 * padding;
    // Never narrower than the 28 of padding, even if maxWidth is smaller or negative.
    setFixedSize(std::min(width, std::max(maxWidth, 2 * padding)), height);
    update();
}

void SaveProblemNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    painter.fillPath(painting::capsule(capsule), painting::black(0.55));
    painting::strokeInside(painter, capsule, -1, 1, painting::white(0.15));
    painter.setPen(painting::white(0.92));
    painter.drawText(capsule.adjusted(padding, 0, -padding, 0), Qt::AlignCenter, m_shown);
}
