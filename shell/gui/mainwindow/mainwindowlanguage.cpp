// Loading the language table and putting its texts on the main window.
#include "shell/gui/mainwindow/mainwindow.h"

#include "model/gui/messages.h"

bool MainWindow::loadLanguage(const QString &code)
{
    const LanguageTable::LoadResult loaded = m_context.language.loadLanguage(code);
    if (!loaded.ok) {
        Messages::error(this, loaded.error.text(m_context.texts));
        return false;
    }
    m_context.relayFunctionFileName = m_context.language.relayFunctionFileName();
    m_context.labels = m_context.language.userLabels();
    m_context.labelDefaults = m_context.language.defaultUserLabels();
    m_context.session.setTexts(m_context.texts);
    applyTexts();
    // Column titles follow the language at once.
    if (m_context.state.startupDone)
        refreshViews();
    return true;
}
