/*
 * Swaps the application's translation catalogue; the setters only store values, so install() must
 * run again before a new language shows.
 */
#include "translator.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

Translator::Translator() = default;

Translator::~Translator()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool Translator::install()
{
    if (m_installed) {
        // The same translator object is loaded again below, so it is taken out of the application
        // first.
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    const QString directory = u":/i18n"_s;
    bool loaded = m_translator.load(m_locale, m_baseName, u"_"_s, directory);
    if (!loaded)
        loaded = m_translator.load(QLocale(QLocale::English), m_baseName, u"_"_s, directory);
    if (loaded)
        m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
