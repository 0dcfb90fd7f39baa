/*
 * Draws the language card and turns clicks and keys into a language choice or the end of the step.
 * A flag's click sets the model's language and then calls retranslate(), which renews the texts,
 * lets Continue size itself and lays the card out again. handleKey() clicks the same buttons, so
 * keyboard and mouse share one path. m_buttons and m_languages run in parallel: one index means
 * the same language in both. layOut() leaves the card's rectangle in m_card for paintEvent().
 */
#include "views/FirstLaunchLanguageView.h"

#include "localization/L.h"
#include "model/LauncherModel.h"
#include "views/FlagPicture.h"
#include "views/Painting.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double flagHeight = 26;
constexpr double labelSpacing = 6;
constexpr double nameFontSize = 13;
constexpr int continueHeight = 34;
constexpr double continueFontSize = 15;

// The language the table speaks now, with `system` resolved as the system would.
AppLanguage effectiveLanguage()
{
    // Resolving `system` lets the button of the actual language light up when the user has chosen
    // none.
    const AppLanguage current = L::language();
    return current == AppLanguage::system ? AppLanguage::fromSystem() : current;
}

// One language: its flag over its own name, on a rounded plate that is brighter and
// more strongly outlined for the language in force.
class LanguageButton final : public QAbstractButton {
public:
    LanguageButton(AppLanguage language, QWidget* parent) : QAbstractButton(parent), m_language(language)
    {
        setObjectName(QStringLiteral("language-%1").arg(QString::fromUtf8(language.rawValue().data(),
                                                                          static_cast<int>(language.rawValue().size()))));
        setFixedSize(FirstLaunchLanguageView::buttonWidth, FirstLaunchLanguageView::buttonHeight);
        // A focused button would handle Space and the arrow keys itself, before handleKey() could
        // give them the card's meaning.
        setFocusPolicy(Qt::NoFocus);
        setCheckable(false);
    }

    AppLanguage language() const { return m_language; }

    // Must run after the language has changed: the highlight comes from the string table's
    // language. The result is kept in the "selected" property, which paintEvent() reads.
    void refresh()
    {
        setText(QString::fromStdString(m_language.menuName()));
        const bool selected = m_language == effectiveLanguage();
        setProperty("selected", selected);
        const qreal dpr = devicePixelRatioF();
        // The flag depends on neither the selection nor the texts, so it is rendered again only
        // for another pixel ratio.
        if (m_flag.isNull() || m_flag.devicePixelRatio() != dpr)
            m_flag = FlagPicture::render(m_language, flagHeight, dpr);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool selected = property("selected").toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF plate(rect());
        painter.fillPath(painting::continuousRoundedRect(plate, 12), painting::white(selected ? 0.28 : 0.1));
        if (selected)
            painting::strokeInside(painter, plate, 12, 2, painting::white(0.8));
        else
            painting::strokeInside(painter, plate, 12, 1, painting::white(0.15));

        const QFont font = painting::systemFont(nameFontSize, selected ? QFont::Bold : QFont::Normal);
        const QFontMetricsF metrics(font, this);
        const double textHeight = metrics.ascent() + metrics.descent();
        // Flag, gap and text are centred as one block. With text 16 high the block is 26 + 6 + 16
        // = 48, so in a plate of 70 it starts at 11 and the text at 43.
        const double top = (plate.height() - (flagHeight + labelSpacing + textHeight)) / 2;
        // In widget units like the plate; the pixmap's plain size() counts device pixels and would
        // put the flag off centre on a dense screen.
        const QSizeF flag = m_flag.deviceIndependentSize();
        painter.drawPixmap(QPointF(std::round((plate.width() - flag.width()) / 2), std::round(top)), m_flag);

        painter.setFont(font);
        painter.setPen(Qt::white);
        const double baseline = top + flagHeight + labelSpacing + metrics.ascent();
        const double x = (plate.width() - metrics.horizontalAdvance(text())) / 2;
        painter.drawText(QPointF(x, std::round(baseline)), text());
    }

private:
    AppLanguage m_language;
    QPixmap m_flag;
};

// The default button of the card, in the accent colour.
class ContinueButton final : public QAbstractButton {
public:
    explicit ContinueButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("continue"));
        setFocusPolicy(Qt::NoFocus);
    }

    void refresh()
    {
        setText(QString::fromStdString(L::continueLabel()));
        const QFontMetricsF metrics(painting::systemFont(continueFontSize, QFont::Medium));
        // Leaves 24 on each side of the label, but never less than 120 in all: a label 60 wide
        // gives 120, one of 90 gives 138.
        const int width = std::max(120, static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 48)));
        setFixedSize(width, continueHeight);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = isDown() ? QColor(8, 110, 220) : QColor(10, 132, 255);
        painter.fillPath(painting::continuousRoundedRect(QRectF(rect()), 9), accent);
        painter.setFont(painting::systemFont(continueFontSize, QFont::Medium));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }
};

} // namespace

// The label and buttons are children of this widget, which deletes them; the raw pointers kept
// here only refer to them.
FirstLaunchLanguageView::FirstLaunchLanguageView(LauncherModel& model, std::function<void()> onDone,
                                                 std::vector<AppLanguage> languages, std::function<QImage()> backdrop,
                                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_onDone(std::move(onDone)), m_languages(std::move(languages)),
      m_backdrop(std::move(backdrop)), m_title(new QLabel(this)), m_continue(new ContinueButton(this))
{
    setObjectName(QStringLiteral("languageStep"));
    m_title->setObjectName(QStringLiteral("languageStepTitle"));
    m_title->setFont(painting::systemFont(22, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(palette);

    for (const AppLanguage language : m_languages) {
        auto* button = new LanguageButton(language, this);
        // The language is captured by value, since the loop variable is gone by the time of a
        // click. The model comes first: retranslate() reads texts and highlight in the language
        // then in force.
        connect(button, &QAbstractButton::clicked, this, [this, language] {
            m_model.setLanguage(language);
            retranslate();
        });
        m_buttons.push_back(button);
    }
    connect(m_continue, &QAbstractButton::clicked, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    // Gives the buttons their first texts, flags and sizes, which they lack until refreshed.
    retranslate();
}

void FirstLaunchLanguageView::retranslate()
{
    m_title->setText(QString::fromStdString(L::chooseLanguage()));
    // The casts hold because the constructor puts nothing but LanguageButton objects in m_buttons
    // and a ContinueButton in m_continue.
    for (QAbstractButton* button : m_buttons)
        static_cast<LanguageButton*>(button)->refresh();
    // Before layOut(), which reads the width that Continue takes from its new label.
    static_cast<ContinueButton*>(m_continue)->refresh();
    layOut();
    update();
}

bool FirstLaunchLanguageView::handleKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        m_continue->click();
        return true;
    }
    // Signed, so that a step before the first flag turns negative and fails the range check
    // instead of wrapping round.
    long long step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    default:
        return false;
    }
    const auto current = std::find(m_languages.begin(), m_languages.end(), m_model.language());
    const long long count = static_cast<long long>(m_languages.size());
    // A model language that is not in the list counts as the first one: Right then chooses index
    // 1, and Left nothing.
    const long long from = current == m_languages.end() ? 0 : current - m_languages.begin();
    const long long to = from + step;
    // A step outside the list changes nothing, yet the key counts as handled. With 10 languages,
    // Down from index 7 would reach 11 and stays put, while Right from 3 goes on to 4, the start
    // of the next row.
    if (to >= 0 && to < count)
        m_buttons[static_cast<std::size_t>(to)]->click();
    return true;
}

void FirstLaunchLanguageView::layOut()
{
    const int count = static_cast<int>(m_buttons.size());
    // Rounds up: 9 buttons make (9 + 3) / 4 = 3 rows. An empty list still takes one row, which
    // keeps the grid's height from going negative.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int gridWidth = columns * buttonWidth + (columns - 1) * gridSpacing;
    const int gridHeight = rows * buttonHeight + (rows - 1) * gridSpacing;
    const QSize titleSize = m_title->sizeHint();
    // The grid is 4 × 110 + 3 × 10 = 470 wide; a longer translated title or Continue label widens
    // the card beyond that.
    const int contentWidth = std::max({gridWidth, titleSize.width(), m_continue->width()});
    const int cardWidth = contentWidth + 2 * cardPadding;
    // With two rows and a title 28 high: 60 + 28 + 18 + 150 + 18 + 34 = 308.
    const int cardHeight = 2 * cardPadding + titleSize.height() + stackSpacing + gridHeight + stackSpacing
                           + m_continue->height();
    // In a view smaller than the card the corner turns negative, and the card sticks out about
    // equally on both sides.
    m_card = QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);

    int y = m_card.top() + cardPadding;
    m_title->setGeometry(m_card.left() + cardPadding, y, contentWidth, titleSize.height());
    y += titleSize.height() + stackSpacing;
    // Centred on its own, as the title may have made the content wider than the grid.
    const int gridLeft = m_card.left() + (cardWidth - gridWidth) / 2;
    for (int i = 0; i < count; ++i) {
        // Filled row by row: index 5 lands in column 1 of row 1, which is 120 to the right and 80
        // down from the grid's corner.
        const int column = i % columns;
        const int row = i / columns;
        m_buttons[static_cast<std::size_t>(i)]->move(gridLeft + column * (buttonWidth + gridSpacing),
                                                     y + row * (buttonHeight + gridSpacing));
    }
    y += gridHeight + stackSpacing;
    m_continue->move(m_card.left() + (cardWidth - m_continue->width()) / 2, y);
}

void FirstLaunchLanguageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), painting::black(0.35));
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = painting::continuousRoundedRect(QRectF(m_card), cardRadius);
    // The dark material: the desktop behind the launcher, frosted and darkened.
    const QImage backdrop = m_backdrop ? m_backdrop() : QImage();
    if (!backdrop.isNull()) {
        QBrush material(backdrop);
        // Makes one picture pixel cover 1 / ratio widget units, so 2 at a ratio of 0.5. The
        // texture starts at this view's top left corner, not the card's, so it lines up with the
        // background when both share that corner.
        material.setTransform(QTransform::fromScale(1 / backdrop.devicePixelRatio(), 1 / backdrop.devicePixelRatio()));
        painter.fillPath(card, material);
        painter.fillPath(card, painting::black(0.38));
    } else {
        // Opaque, so the card's texts stay readable over the launcher when there is no picture to
        // frost.
        painter.fillPath(card, QColor(28, 30, 38));
    }
    painting::strokeInside(painter, QRectF(m_card), cardRadius, 1, painting::white(0.08));
}

void FirstLaunchLanguageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The card is centred in the view, so m_card and the children's places depend on its size.
    layOut();
}

void FirstLaunchLanguageView::mousePressEvent(QMouseEvent* event)
{
    // A plain widget ignores mouse presses, and Qt then offers them to its parent; accepting ends
    // them here. Presses on the buttons go to the buttons first.
    event->accept();
}

void FirstLaunchLanguageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepted for the same reason, so that the parent does not receive a release without its
    // press.
    event->accept();
}
