// Every include here keeps to the layer rules.
#include "views/Tile.h"

#include "catalog/LaunchItem.h"
#include "graphics/ImageEffects.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "platform/Clock.h"
#include "Tile.moc"

#include <QWidget>
#include <vector>
