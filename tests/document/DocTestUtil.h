/*
 * Builds a fresh document for each test over its own settings file in a temporary directory, with
 * a prompter that records every text shown.
 */
#pragma once

#include "document/HelixorDoc.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>

#include <memory>

namespace helixor::testutil
{

// A document with its own settings file and a prompter that records texts.
struct DocFixture {
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    ScriptedPrompter prompter;
    // Declared last, so destroyed first, before the settings and prompter it was given.
    std::unique_ptr<CHelixorDoc> doc;

    DocFixture()
    {
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        // Written before the document is built, so the document starts with its data directory
        // inside the temporary directory.
        settings->writeString(QStringLiteral("Preferences"), QStringLiteral("Data Directory"),
                              dir.filePath(QStringLiteral("Data")));
        doc = std::make_unique<CHelixorDoc>(*settings, prompter);
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

} // namespace helixor::testutil
