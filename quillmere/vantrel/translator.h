#pragma once

#include "vantrel_global.h"

#include <QLocale>
#include <QString>
#include <QTranslator>

// Loads the program's catalogue for one language from ":/i18n" and keeps it
// installed in the application.
class VANTREL_EXPORT Translator
{
public:
    Translator();
    ~Translator();
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    void setBaseName(const QString &baseName) { m_baseName = baseName; }
    QString baseName() const { return m_baseName; }
    void setLanguage(QLocale::Language language) { m_locale = QLocale(language); }
    QLocale::Language language() const { return m_locale.language(); }

    // Replaces the installed catalogue by the one of the current language,
    // falling back to English when there is none for it.
    bool install();

private:
    QTranslator m_translator;
    QString m_baseName;
    QLocale m_locale;
    bool m_installed = false;
};
