#include "settings/languagetable.h"

#include "model/textfile.h"
#include "settings/settingsfile.h"

#include <QFileInfo>

#include <optional>

namespace {

const QString kFallbackCode = QStringLiteral("US");

// Characters 1-3 of a line as a decimal number.
std::optional<int> leadingNumber(const QString &line)
{
    bool ok = false;
    const int value = QStringView(line).left(3).toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The contents page of the language's help pages: Help/<code>/index.html.
QString helpFileFor(const AppPaths &paths, const QString &code)
{
    const auto index = [&paths](const QString &language) {
        return paths.helpDir() + QLatin1Char('/') + language + QStringLiteral("/index.html");
    };
    return QFileInfo::exists(index(code)) ? index(code) : index(kFallbackCode);
}

QString relayFunctionNameFor(const AppPaths &paths, const QString &code)
{
    const QString own = QStringLiteral("RxFnc") + code + QStringLiteral(".def");
    return QFileInfo::exists(paths.dataFile(own)) ? own : QStringLiteral("RxFnc") + kFallbackCode + QStringLiteral(".def");
}

} // namespace

LanguageTable::LanguageTable(const AppPaths &paths)
    : m_paths(paths)
    , m_helpFile(helpFileFor(paths, kFallbackCode))
    , m_relayFunctionFileName(QStringLiteral("RxFnc") + kFallbackCode + QStringLiteral(".def"))
{
    m_texts.resize(kEntryCount);
}

QString LanguageTable::cannotOpenText(const QString &code)
{
    return code + QStringLiteral(" languge file can not be open!");
}

QString LanguageTable::wrongFormatText()
{
    return QStringLiteral("Wrong language file format!");
}

QString LanguageTable::text(int entry) const
{
    return entry >= 0 && entry < m_texts.size() ? m_texts.at(entry) : QString();
}

UserLabels LanguageTable::defaultUserLabels() const
{
    UserLabels labels;
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = text(UserLabelKeys::kFirstDefaultEntry + static_cast<int>(i));
    return labels;
}

LanguageTable::LoadResult LanguageTable::loadLanguage(const QString &code)
{
    const auto fail = [](const QString &message) { return LoadResult{false, UserMessage::fromText(message)}; };

    // The code comes from the settings file; it names a file in the data folder and nowhere else.
    if (code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) || code.contains(QChar(u'\0')))
        return fail(cannotOpenText(code));
    const TextFile::ReadResult file = TextFile::read(m_paths.languageFile(code));
    if (file.error == TextFile::ReadError::CannotOpen)
        return fail(cannotOpenText(code));
    if (!file.ok() || file.lines.isEmpty())
        return fail(wrongFormatText());

    const std::optional<int> count = leadingNumber(file.lines.first());
    if (!count || *count < 0)
        return fail(wrongFormatText());
    // The programs read entries up to 309 whatever the file says, so the table keeps at least that many.
    m_texts.resize(std::max(*count, static_cast<int>(kEntryCount)));

    // A file with only the count line is as malformed as one with an empty line.
    if (file.lines.size() < 2)
        return fail(wrongFormatText());
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines.at(i);
        const std::optional<int> entry = leadingNumber(line);
        if (!entry)
            return fail(wrongFormatText());
        if (*entry >= 0 && *entry < m_texts.size())
            m_texts[*entry] = line.mid(4);
    }

    m_code = code;
    m_helpFile = helpFileFor(m_paths, code);
    m_relayFunctionFileName = relayFunctionNameFor(m_paths, code);
    m_userLabels = SettingsFile(m_paths.settingsFile()).readUserLabels(defaultUserLabels());
    return LoadResult{true, {}};
}
