#pragma once

#include "localization/AppLanguage.h"

#include <QColor>
#include <QPixmap>

// The picture beside a language's name: the flag asset "Flag-" + raw value from the
// program's resources, fitted into `height` points high (aspect ratio kept) with
// corners rounded by 3; a globe symbol where no flag exists ("Flag-system").
namespace FlagPicture {

QPixmap render(AppLanguage language, double height, qreal dpr);

// The picture beside a language's name in a menu: 18 × 12 points, the flag filling it
// (cropped, not letterboxed) with corners rounded by 2 and a thin dark edge; where no flag
// exists, the globe in `labelColor`, the colour of the menu's text, so that it shows on
// light and dark menus alike.
QPixmap menuFlag(AppLanguage language, const QColor& labelColor, qreal dpr);

} // namespace FlagPicture
