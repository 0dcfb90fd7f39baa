/*
 * Wraps a frameless line edit in a painted capsule and reports what the user does through signals.
 * Typing shows or hides the clear button, lays the row out again and then emits edited. setText
 * brings the same button and layout up to date from outside, without emitting anything. The field
 * never empties itself: a press on the clear button is only passed on as clearPressed.
 */
#include "views/SearchField.h"

#include "views/Painting.h"
#include "views/Symbols.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int padding = 16;
constexpr int spacing = 8;
constexpr int glyph = 16; // the box of a 15-point symbol

// The clear button: "xmark.circle.fill" in white at 0.7, without any chrome.
class ClearButton final : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(glyph + 4, glyph + 4);
        // A click on the button leaves the keyboard focus in the field.
        setFocusPolicy(Qt::NoFocus);
        // Without this the button would inherit the capsule's text cursor.
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        symbols::draw(painter, "xmark.circle.fill", QRectF(rect()).center(), 15, painting::white(0.7));
    }
};

} // namespace

SearchField::SearchField(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new ClearButton(this))
{
    setFixedSize(width, height);
    setCursor(Qt::IBeamCursor);

    m_edit->setFrame(false);
    m_edit->setFont(painting::systemFont(16));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A style sheet rather than the palette: desktop styles draw their own frames and
    // backgrounds around a plain palette.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px;"
                                         " color: white; selection-background-color: rgba(255, 255, 255, 80);"
                                         " selection-color: white; }"));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::PlaceholderText, painting::white(0.55));
    palette.setColor(QPalette::Text, Qt::white);
    m_edit->setPalette(palette);

    m_clear->hide();
    // textEdited fires for the user's edits but not for QLineEdit::setText, so text set by the
    // program does not come back as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        layOut();
        Q_EMIT edited(text);
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { Q_EMIT clearPressed(); });
    layOut();
}

void SearchField::setText(const QString& text)
{
    // QLineEdit::setText puts the cursor at the end, so setting equal text again would disturb
    // someone typing in the middle.
    if (m_edit->text() != text)
        m_edit->setText(text);
    const bool showClear = !text.isEmpty();
    // isVisibleTo tells whether the button would show once its parent does; isVisible would be
    // false for as long as the window is hidden.
    if (m_clear->isVisibleTo(this) != showClear) {
        m_clear->setVisible(showClear);
        layOut();
    }
}

void SearchField::setPlaceholder(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

void SearchField::focusField()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

// Has to run after each change of the clear button's visibility. The edit starts at 16 + 16 + 8 =
// 40 and ends at 264, or at 240 beside the button, so it is 224 or 200 wide.
void SearchField::layOut()
{
    const int left = padding + glyph + spacing;
    int right = width - padding;
    if (m_clear->isVisibleTo(this)) {
        // The button is 20 wide around a 16-wide symbol box; moving it 2 to the right puts the
        // box's edge, not the button's, on the padding line at 264.
        m_clear->move(right - m_clear->width() + 2, (height - m_clear->height()) / 2);
        right -= glyph + spacing;
    }
    const int editHeight = 28;
    m_edit->setGeometry(left, (height - editHeight) / 2, right - left, editHeight);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(0, 0, width, height);
    painter.fillPath(painting::capsule(capsule), painting::white(0.18));
    painting::strokeInside(painter, capsule, -1, 1, painting::white(0.15));
    symbols::draw(painter, "magnifyingglass", QPointF(padding + glyph / 2.0, height / 2.0), 15, painting::white(0.8));
}

void SearchField::mousePressEvent(QMouseEvent* event)
{
    // The capsule is one hit shape; outside it (the corners of the frame) nothing happens.
    if (painting::capsule(QRectF(0, 0, width, height)).contains(event->position()))
        focusField();
    // Accepted in the corners as well, so that the press does not travel on to the parent widget.
    event->accept();
}
