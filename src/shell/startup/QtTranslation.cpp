/*
 * Keeps at most one qtbase translator installed: apply() drops the previous one, picks the locale
 * from the first listed language or the system, and installs a new one only if its file loads.
 */
#include "shell/startup/QtTranslation.h"

#include "platform/PreferencesStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QLocale QtTranslation::localeFor(std::string_view code)
{
    // "zh-Hans" is simplified Chinese, which Qt names after the mainland locale.
    if (code.starts_with("zh-Hans"))
        return QLocale(QLocale::Chinese, QLocale::China);
    // The length is passed because a string_view need not end in a null character.
    return QLocale(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
}

void QtTranslation::apply(const PreferencesStore& preferences)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const auto languages = preferences.texts("AppleLanguages");
    const QLocale locale = languages && !languages->empty() ? localeFor(languages->front()) : QLocale::system();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // Qt does not take ownership here, so the member keeps the translator alive while installed.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}
