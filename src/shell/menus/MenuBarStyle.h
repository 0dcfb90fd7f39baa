#pragma once

#include <QProxyStyle>

// The application's style, except that a menu bar gets no picture for its overflow
// button. Qt asks for that picture while it constructs a menu bar, and loading it makes
// Qt probe every image plugin it has, a good part of the start-up. The launcher's menu
// bar is never drawn: it is hidden, or handed to the desktop's own menu bar.
class MenuBarStyle final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};
