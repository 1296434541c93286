/*
 * Installs Qt's optional translator and then the program's required one, both owned by the
 * application, and folds large counts into an int for choosing plurals.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace lw {

bool installRussianTranslations(QCoreApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Installed last, so it is asked first.
    auto *own = new QTranslator(&app);
    if (!own->load(QStringLiteral(":/i18n/lorewind2_ru.qm"))) {
        delete own;
        // Qt's translator, if it loaded, stays installed even on this failure.
        return false;
    }
    QCoreApplication::installTranslator(own);
    return true;
}

int pluralPick(qint64 count)
{
    // 1234567 gives 1067; the added 1000 keeps 1000001, which gives 1001, distinct from a plain 1.
    return count >= 0 && count <= 1000 ? int(count) : int(1000 + count % 100);
}

} // namespace lw
