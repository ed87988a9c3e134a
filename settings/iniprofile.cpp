/*
 * Keeps an INI file as a list of sections, each a list of lines with their original text. Two
 * hashes map case-folded names to the first section of a name and to the first line of each key.
 * fromLines parses the file and builds the hashes, reads go through findLine, and writes edit line
 * texts in place so that lines() reproduces everything else unchanged. Every change to the lists
 * must be followed by a reindex or a matching update of the hashes, or lookups would point at the
 * wrong line.
 */
#include "settings/iniprofile.h"

#include "model/textfile.h"

#include <QFileInfo>
#include <QSet>

namespace {

// A line feed would end the value and start a new line of its own; a CR alone does
// not, so that every value read from a file is written back unchanged.
QString withoutLineBreaks(QString value)
{
    // The pair goes first, so a CR LF pair becomes one blank instead of a CR followed by a blank.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

IniProfile IniProfile::load(const QString &path)
{
    // Settings files are a few kilobytes; anything far larger is not one and is not worth parsing.
    if (QFileInfo(path).size() > kMaxFileSize)
        return IniProfile();
    const TextFile::ReadResult read = TextFile::read(path);
    return read.ok() ? fromLines(read.lines) : IniProfile();
}

bool IniProfile::save(const QString &path, QString *errorText) const
{
    return TextFile::write(path, lines(), errorText);
}

IniProfile IniProfile::fromLines(const QStringList &lines)
{
    IniProfile profile;
    // Section 0 never has a header, so lines() writes its lines without one and eraseSections
    // never removes it.
    profile.m_sections.append(Section()); // lines before the first section header
    for (const QString &text : lines) {
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            Section section;
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // The name is what lies between '[' and the first ']', trimmed, or the rest of the
            // line when there is no ']'. For example, "[ Connection1 ]x" gives "Connection1".
            section.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            section.headerText = text;
            section.hasHeader = true;
            profile.m_sections.append(section);
            continue;
        }
        Line line;
        line.text = text;
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // Only an '=' after the first character makes a key; a line starting with '=' is kept as
        // plain text.
        if (equals > 0) {
            line.key = text.left(equals).trimmed();
            // The value is not trimmed, so blanks around it are part of what readString returns.
            line.value = text.mid(equals + 1);
        }
        profile.m_sections.last().lines.append(line);
    }
    for (Section &section : profile.m_sections)
        reindexKeys(section);
    profile.reindexSections();
    return profile;
}

QStringList IniProfile::lines() const
{
    QStringList out;
    for (const Section &section : m_sections) {
        if (section.hasHeader)
            out.append(section.headerText);
        for (const Line &line : section.lines)
            out.append(line.text);
    }
    return out;
}

void IniProfile::reindexSections()
{
    // Backwards, so that the first section of a name wins, as with keys.
    m_sectionIndex.clear();
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
        if (m_sections.at(i).hasHeader)
            m_sectionIndex.insert(fold(m_sections.at(i).name), i);
    }
}

void IniProfile::reindexKeys(Section &section)
{
    section.keyIndex.clear();
    for (qsizetype i = section.lines.size() - 1; i >= 0; --i) {
        const Line &line = section.lines.at(i);
        if (!line.key.isEmpty())
            section.keyIndex.insert(fold(line.key), i);
    }
}

bool IniProfile::hasSection(const QString &section) const
{
    return m_sectionIndex.contains(fold(section));
}

bool IniProfile::hasKey(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

const IniProfile::Line *IniProfile::findLine(const QString &section, const QString &key) const
{
    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.constEnd())
        return nullptr;
    const Section &found = m_sections.at(*s);
    const auto k = found.keyIndex.constFind(fold(key));
    return k == found.keyIndex.constEnd() ? nullptr : &found.lines.at(*k);
}

QString IniProfile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Line *line = findLine(section, key);
    return line ? line->value : fallback;
}

int IniProfile::readInteger(const QString &section, const QString &key, int fallback) const
{
    const Line *line = findLine(section, key);
    if (!line)
        return fallback;
    bool ok = false;
    // A value such as "12abc", or an empty one, is not a decimal integer and gives the fallback.
    const int value = line->value.toInt(&ok, 10);
    return ok ? value : fallback;
}

bool IniProfile::readBool(const QString &section, const QString &key, bool fallback) const
{
    // The fallback goes in as 1 or 0, so a missing or non-numeric value gives it back unchanged.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniProfile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString clean = withoutLineBreaks(value);
    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.constEnd()) {
        Section added;
        added.name = section;
        added.headerText = QLatin1Char('[') + section + QLatin1Char(']');
        added.hasHeader = true;
        // A new section is appended at the end with the key as written and is indexed at once, so
        // a second write to it finds it.
        added.lines.append(Line{key + QLatin1Char('=') + clean, key, clean});
        reindexKeys(added);
        m_sections.append(added);
        m_sectionIndex.insert(fold(section), m_sections.size() - 1);
        return;
    }
    Section &target = m_sections[*s];
    const auto k = target.keyIndex.constFind(fold(key));
    if (k != target.keyIndex.constEnd()) {
        Line &line = target.lines[*k];
        line.value = clean;
        // The line is rebuilt from the key as it was read, keeping that spelling; blanks around
        // the '=' are lost.
        line.text = line.key + QLatin1Char('=') + clean;
        return;
    }
    // After the last line that is not blank, so that blank lines keep separating sections.
    qsizetype at = target.lines.size();
    // For lines a=1, blank, blank, the new key goes in at position 1, before both blanks.
    while (at > 0 && isBlank(target.lines.at(at - 1).text))
        --at;
    target.lines.insert(at, Line{key + QLatin1Char('=') + clean, key, clean});
    // Indexes at or past the insertion point now refer to lines one further down, so they are
    // shifted to keep pointing at their keys.
    for (qsizetype &index : target.keyIndex) {
        if (index >= at)
            ++index;
    }
    target.keyIndex.insert(fold(key), at);
}

void IniProfile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniProfile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniProfile::deleteKey(const QString &section, const QString &key)
{
    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.constEnd())
        return;
    Section &target = m_sections[*s];
    const QString folded = fold(key);
    // Every copy goes: a later duplicate would otherwise come back into view.
    const qsizetype removed = target.lines.removeIf([&folded](const Line &line) {
        // Lines without a key, comments included, are never removed.
        return !line.key.isEmpty() && fold(line.key) == folded;
    });
    if (removed > 0)
        reindexKeys(target);
}

void IniProfile::eraseSection(const QString &section)
{
    eraseSections({section});
}

void IniProfile::eraseSections(const QStringList &sections)
{
    QSet<QString> folded;
    for (const QString &section : sections)
        folded.insert(fold(section));
    // Every section of each name goes, duplicates included; the headerless first section is never
    // matched.
    const qsizetype removed = m_sections.removeIf([&folded](const Section &s) {
        return s.hasHeader && folded.contains(fold(s.name));
    });
    if (removed > 0)
        reindexSections();
}
