/*
 * Loads Qt's Brazilian Portuguese translator once per application object, trying each folder in
 * turn.
 */
#include "common/ui/Traducoes.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace keva {

bool carregarTraducoesQt(QCoreApplication &app)
{
    // The translator is a child of app; when app deletes it, the destroyed signal below clears
    // this, so a later call loads again.
    static QTranslator *carregado = nullptr;
    if (carregado)
        return true;

    const QStringList pastas = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    auto *tradutor = new QTranslator(&app);
    for (const QString &pasta : pastas) {
        if (tradutor->load(QStringLiteral("qtbase_pt_BR"), pasta)) {
            QCoreApplication::installTranslator(tradutor);
            carregado = tradutor;
            QObject::connect(tradutor, &QObject::destroyed, [] { carregado = nullptr; });
            return true;
        }
    }
    // Nothing was found, so a later call searches again.
    delete tradutor;
    return false;
}

} // namespace keva
