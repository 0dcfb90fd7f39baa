#include "shell/startup/QtTranslation.h"

#include "platform/PreferencesStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace {

// "zh-Hans" is simplified Chinese, which Qt names after the mainland locale.
QLocale localeForCode(const std::string& code)
{
    if (code.rfind("zh-Hans", 0) == 0)
        return QLocale(QLocale::Chinese, QLocale::China);
    return QLocale(QString::fromStdString(code));
}

} // namespace

void QtTranslation::apply(const PreferencesStore& preferences)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const auto languages = preferences.texts("AppleLanguages");
    const QLocale locale = languages && !languages->empty() ? localeForCode(languages->front()) : QLocale::system();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}
