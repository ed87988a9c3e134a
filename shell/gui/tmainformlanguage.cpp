// Loading the language table and putting its texts on the main window.
#include "shell/gui/tmainform.h"

#include "model/gui/messages.h"

bool TMainForm::LoadLanguage(const QString &code)
{
    const LanguageTable::LoadResult loaded = m_context.language.LoadLanguage(code);
    if (!loaded.ok) {
        Messages::error(this, loaded.error.text(m_context.texts));
        return false;
    }
    m_context.relayFunctionFileName = m_context.language.relayFunctionFileName();
    m_context.labels = m_context.language.userLabels();
    m_context.labelDefaults = m_context.language.defaultUserLabels();
    applyTexts();
    // Column titles follow the language at once.
    if (m_context.state.StartupDone)
        refreshViews();
    return true;
}
