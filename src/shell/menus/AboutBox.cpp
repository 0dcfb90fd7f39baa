#include "shell/menus/AboutBox.h"

#include "localization/L.h"
#include "shell/startup/ProgramVersion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace about_box {

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QLabel* centredLabel(const QString& shown, QWidget* parent)
{
    auto* label = new QLabel(shown, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

QDialog* make(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("aboutBox"));
    const QString title = text(L::about());
    dialog->setWindowTitle(title);

    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(8);

    // The installed icon where the desktop has one, the built-in drawing otherwise.
    const QIcon icon = QIcon::fromTheme(QStringLiteral("tilewarden"), QIcon(QStringLiteral(":/tilewarden.svg")));
    auto* picture = new QLabel(dialog);
    picture->setObjectName(QStringLiteral("aboutIcon"));
    picture->setAlignment(Qt::AlignHCenter);
    picture->setPixmap(icon.pixmap(96, 96));
    layout->addWidget(picture);

    QLabel* name = centredLabel(QStringLiteral("Tilewarden"), dialog);
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    name->setFont(large);
    layout->addWidget(name);
    layout->addWidget(centredLabel(QLatin1String(programVersion), dialog));
    layout->addWidget(centredLabel(text(L::aboutDescription()), dialog));
    layout->addWidget(centredLabel(text(L::licenceLead()) + QLatin1String(programLicence), dialog));

    // Our own address, so it may be a link; the browser opens it.
    const QString homePage = QLatin1String(programHomePage);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(homePage.toHtmlEscaped()), dialog);
    link->setObjectName(QStringLiteral("aboutHomePage"));
    link->setAlignment(Qt::AlignHCenter);
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    layout->addWidget(link);

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(text(L::close()), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // A window manager draws the title in its own, often bolder and larger, font, beside
    // its buttons: the width leaves room for that, so that the title is not cut.
    QFont titleFont = dialog->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + 160;
    dialog->setMinimumWidth(std::max(360, titleWidth));
    return dialog;
}

} // namespace about_box
