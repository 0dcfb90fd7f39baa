#pragma once

#include "localization/AppLanguage.h"

#include <QPixmap>

// The picture beside a language's name: the flag asset "Flag-" + raw value from the
// program's resources, fitted into `height` points high (aspect ratio kept) with
// corners rounded by 3; a globe symbol where no flag exists ("Flag-system").
namespace FlagPicture {

QPixmap render(AppLanguage language, double height, qreal dpr);

} // namespace FlagPicture
