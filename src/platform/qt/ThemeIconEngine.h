#pragma once

#include <QIconEngine>
#include <QtGui/private/qiconloader_p.h>

#include <memory>

// Draws an icon of the freedesktop theme from one look-up of its name, made by the
// caller, choosing a file for each size exactly as Qt's own theme engine does. Qt's
// engine looks the name up again inside, and asking which file it draws costs a third:
// each look-up tests a couple of files in every folder of the theme that has the icon
// (about fifty for an icon of a theme such as Papirus).
//
// The look-up is kept as made: after a change of theme, the icon is fetched afresh.
class ThemeIconEngine final : public QIconEngine {
public:
    using Info = std::shared_ptr<QThemeIconInfo>;

    explicit ThemeIconEngine(Info info);

    // The file drawn when a picture of `size` pixels is asked for, or empty.
    static QString fileFor(const QThemeIconInfo& info, QSize size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // Shared with clones: entries keep what they decoded, as in Qt's engine.
    Info m_info;
};
