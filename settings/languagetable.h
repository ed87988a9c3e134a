#pragma once

#include "model/apppaths.h"
#include "model/usermessage.h"
#include "settings/userlabels.h"

#include <QString>
#include <QStringList>

// The numbered interface texts of the chosen language, filled from code + ".lng"
// in the data folder, with the help file and the relay function file that go with
// the language. One object owns the table; everything else reads texts() by
// reference, so a reload is seen everywhere. Putting the texts on the windows is
// the caller's job after a successful load.
class LanguageTable final
{
public:
    // Entries 0..309 are read by the programs; the table never has fewer places.
    static constexpr int kEntryCount = 310;

    struct LoadResult {
        bool ok = false;
        UserMessage error; // set when !ok; a fixed text, not a language entry
    };

    explicit LanguageTable(const AppPaths &paths);

    // A failure keeps the help file, the relay function file and the labels as they
    // were; a malformed line keeps the entries read before it.
    LoadResult loadLanguage(const QString &code);

    const QStringList &texts() const { return m_texts; }
    // Empty for an entry outside the table.
    QString text(int entry) const;

    QString code() const { return m_code; }
    QString helpFile() const { return m_helpFile; }
    // File name only ("RxFncCZ.def"), as kept program-wide; relayFunctionFile() is the path.
    QString relayFunctionFileName() const { return m_relayFunctionFileName; }
    QString relayFunctionFile() const { return m_paths.dataFile(m_relayFunctionFileName); }

    // The user field labels from the settings file, as read by the last successful load.
    const UserLabels &userLabels() const { return m_userLabels; }
    void setUserLabels(const UserLabels &labels) { m_userLabels = labels; }
    // The language's own labels (entries 153..157).
    UserLabels defaultUserLabels() const;

    static QString cannotOpenText(const QString &code);
    static QString wrongFormatText();

private:
    AppPaths m_paths;
    QStringList m_texts;
    QString m_code;
    QString m_helpFile;
    QString m_relayFunctionFileName;
    UserLabels m_userLabels;
};
