// Loading the language table and putting its texts on the main window.
#include "shell/gui/tmainform.h"

#include "model/gui/messages.h"
#include "model/textfile.h"

#include <QFileInfo>

namespace {

// Characters 1-3 of a line as a decimal number.
std::optional<int> entryNumber(const QString &line)
{
    bool ok = false;
    const int value = line.left(3).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

bool TMainForm::LoadLanguage(const QString &code)
{
    const TextFile::ReadResult file = TextFile::read(m_context.paths.languageFile(code));
    if (!file.ok()) {
        Messages::error(this, code + QStringLiteral(" languge file can not be open!"));
        return false;
    }
    const QString wrongFormat = QStringLiteral("Wrong language file format!");
    const std::optional<int> count = file.lines.isEmpty() ? std::nullopt : entryNumber(file.lines.constFirst());
    if (!count || *count < 0) {
        Messages::error(this, wrongFormat);
        return false;
    }
    QStringList &texts = m_context.texts;
    texts.resize(*count);
    // The first further line is read even when the count line was the last one.
    for (qsizetype i = 1; i < std::max<qsizetype>(file.lines.size(), 2); ++i) {
        const QString line = file.lines.value(i);
        const std::optional<int> k = entryNumber(line);
        if (!k) {
            Messages::error(this, wrongFormat);
            return false;
        }
        // An entry outside the table has no place in it.
        if (*k >= 0 && *k < texts.size())
            texts[*k] = line.mid(4);
    }
    const QString functionFile = QStringLiteral("RxFnc") + code + QStringLiteral(".def");
    m_context.relayFunctionFileName =
        QFileInfo::exists(m_context.paths.dataFile(functionFile)) ? functionFile : QStringLiteral("RxFncUS.def");
    applyTexts();
    for (int i = 0; i < 5; ++i)
        m_context.labelDefaults[i] = m_context.text(UserLabelKeys::kFirstDefaultEntry + i);
    m_context.labels = m_context.settingsFile.readUserLabels(m_context.labelDefaults);
    return true;
}
