#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An INI profile file held in memory: "[Section]" lines and "key=value" lines,
// sections and keys found regardless of case, the value taken as it stands after
// the first "=". Lines it does not understand, foreign sections and the order of
// everything survive a save. Values are never quoted or escaped.
class IniProfile final
{
public:
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    IniProfile() = default;

    // A missing, unreadable or oversized file reads as an empty profile.
    static IniProfile load(const QString &path);
    bool save(const QString &path, QString *errorText = nullptr) const;

    static IniProfile fromLines(const QStringList &lines);
    QStringList lines() const;

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    // Decimal integer; anything else gives the fallback.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // Read as an integer, non-zero is true.
    bool readBool(const QString &section, const QString &key, bool fallback) const;

    // Replaces the first line of the key, or adds it after the last key of the
    // section, or adds the section at the end. A line break in the value becomes a blank.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    void deleteKey(const QString &section, const QString &key);
    // Removes every section of that name with all its lines.
    void eraseSection(const QString &section);
    // The same for many sections at once, in one pass over the file.
    void eraseSections(const QStringList &sections);

private:
    struct Line {
        QString text;   // the line as read, or as rebuilt after a write
        QString key;    // empty for section headers, comments and other lines
        QString value;
    };
    struct Section {
        QString name;       // empty for the lines before the first section
        QString headerText; // the "[name]" line as read
        bool hasHeader = false;
        QList<Line> lines;
        QHash<QString, qsizetype> keyIndex; // folded key -> first line with it
    };

    const Line *findLine(const QString &section, const QString &key) const;
    void reindexSections();
    static void reindexKeys(Section &section);
    static QString fold(const QString &name) { return name.trimmed().toCaseFolded(); }

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section with it
};
