/*
 * Builds the tile name font from the system font, with the family last set replacing its own.
 */
#include "views/TileNameFont.h"

#include "views/Painting.h"

TileNameFont& TileNameFont::shared()
{
    static TileNameFont instance;
    return instance;
}

void TileNameFont::setFamily(const QString& family)
{
    if (family == m_family)
        return;
    // Stored before notifying, so observers that ask for the font get the new family.
    m_family = family;
    m_changed.notify();
}

QFont TileNameFont::font(double pointSize) const
{
    QFont font = painting::systemFont(pointSize, QFont::Medium);
    if (!m_family.isEmpty())
        font.setFamily(m_family);
    return font;
}
