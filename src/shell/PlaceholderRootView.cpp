/*
 * Draws the model's visible entries as plain squares and passes typing, size and pointer gestures
 * back to the model. Model notices come in through modelWillChange(), which queues one
 * syncWithModel() to update the search field, the focus and the picture. Pointer events share
 * m_pressStart, which is set only between a press and its release.
 */
#include "shell/PlaceholderRootView.h"

#include "model/LauncherModel.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

Point toModel(QPointF point)
{
    return {point.x(), point.y()};
}

} // namespace

PlaceholderRootView::PlaceholderRootView(LauncherModel& model, PreferencesStore&, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(new QLineEdit(this))
{
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setGeometry(0, 40, 280, 44);
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setSearchText(text.toStdString()); });
    // Taking the current token here means that only a later change of it moves the focus.
    m_focusToken = m_model.focusSearchToken();
    m_model.addObserver(this);
}

PlaceholderRootView::~PlaceholderRootView()
{
    m_model.removeObserver(this);
}

void PlaceholderRootView::prepareBackdrop(QScreen*)
{
}

void PlaceholderRootView::modelWillChange(ModelProperty)
{
    // Several notices before the event loop runs lead to one sync, which reads the model's values
    // at that time.
    if (m_syncPending)
        return;
    m_syncPending = true;
    QMetaObject::invokeMethod(this, &PlaceholderRootView::syncWithModel, Qt::QueuedConnection);
}

void PlaceholderRootView::syncWithModel()
{
    // Cleared first, so a notice arriving during the sync queues another one.
    m_syncPending = false;
    const QString text = QString::fromStdString(m_model.searchText());
    // Setting equal text would still move the cursor to the end. setText() does not emit
    // textEdited, so nothing echoes back to the model.
    if (m_search->text() != text)
        m_search->setText(text);
    if (m_model.focusSearchToken() != m_focusToken) {
        m_focusToken = m_model.focusSearchToken();
        m_search->setFocus();
    }
    update();
}

void PlaceholderRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(20, 40, 90));
    if (!m_model.presented())
        return;
    const GridMetrics metrics = m_model.metrics();
    painter.setPen(Qt::white);
    for (const auto& entry : m_model.visibleEntries(m_model.displayedItems())) {
        // The dragged entry is left out, so its place stays empty.
        if (m_model.drag() && m_model.drag()->id == entry.id())
            continue;
        const Rect tile = metrics.tileRect(entry.center);
        const double icon = metrics.iconSize();
        // Centred across the tile: a centre x of 100 and an icon size of 64 give a left edge of
        // 68.
        const QRectF iconRect(entry.center.x - icon / 2, tile.y, icon, icon);
        painter.fillRect(iconRect, entry.item.appPath() != nullptr ? QColor(90, 140, 220) : QColor(200, 200, 200, 120));
        painter.drawText(QRectF(tile.x, tile.y + icon + 4, tile.width, 20), Qt::AlignHCenter,
                         QString::fromStdString(m_model.name(entry.item)));
    }
}

void PlaceholderRootView::resizeEvent(QResizeEvent*)
{
    // A width of 1280 puts the 280 wide field at x = 500.
    m_search->move((width() - m_search->width()) / 2, 40);
    m_model.setSize({static_cast<double>(width()), static_cast<double>(height())});
}

void PlaceholderRootView::mousePressEvent(QMouseEvent* event)
{
    m_pressStart = event->position();
    // Start and current point are equal here, so the gesture begins with no movement.
    m_model.pointerChanged(PointerGesture::from(toModel(*m_pressStart), toModel(event->position())));
}

void PlaceholderRootView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressStart)
        m_model.pointerChanged(PointerGesture::from(toModel(*m_pressStart), toModel(event->position())));
}

void PlaceholderRootView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressStart)
        return;
    // Copied before the reset, because the final gesture still needs the start.
    const auto start = *m_pressStart;
    m_pressStart.reset();
    m_model.pointerEnded(PointerGesture::from(toModel(start), toModel(event->position())));
}
