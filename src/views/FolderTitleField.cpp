#include "views/FolderTitleField.h"

#include <QFontMetrics>
#include <QPainter>

FolderTitleField::FolderTitleField(QWidget* parent)
    : QLineEdit(parent)
{
}

QRect FolderTitleField::textArea() const
{
    return contentsRect().marginsRemoved(textMargins());
}

QString FolderTitleField::shownText() const
{
    if (hasFocus())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void FolderTitleField::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The field has no frame and a transparent background: its text is all there is to draw.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(textArea(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}
