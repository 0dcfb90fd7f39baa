#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>
#include <string_view>

class PreferencesStore;

// The translation of Qt's own dialogs and buttons: the language of the program's own
// "AppleLanguages" override when there is one, else the system's.
class QtTranslation {
public:
    // Replaces the translation installed before; nothing is installed when Qt ships
    // none for the language.
    void apply(const PreferencesStore& preferences);

    // The locale of a language code as the frameworks are given it ("de", "zh-Hans").
    static QLocale localeFor(std::string_view code);

private:
    std::unique_ptr<QTranslator> m_translator;
};
