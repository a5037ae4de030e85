// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

bool installQtTranslation(QCoreApplication &app)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application owns it from here; destroying a translator takes it out of use.
    QTranslator *owned = translator.release();
    owned->setParent(&app);
    return QCoreApplication::installTranslator(owned);
}
