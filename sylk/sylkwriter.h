#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QList>

#include <array>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

// Writes a SYLK spreadsheet file. Cells are collected in a temporary file beside
// the target (its extension replaced by ".$$$"); finish() assembles the target
// and removes the temporary file. Every failure throws SylkError with a Czech text.
//
// The destructor finishes a writer that was not finished, but swallows the error:
// callers that must know whether the file was written call finish() themselves.
class SylkWriter final
{
public:
    // Creates the temporary file and writes the header; the target is not touched.
    explicit SylkWriter(const QString &fileName);
    ~SylkWriter();

    SylkWriter(const SylkWriter &) = delete;
    SylkWriter &operator=(const SylkWriter &) = delete;

    // Rows and columns count from 1.
    void writeText(int row, int column, const QString &text);
    void writeNumber(int row, int column, double value);
    // value: days since 30 December 1899, the time of day as the fraction.
    void writeDateTime(int row, int column, double value);

    // Writes the target file; the temporary file is deleted whether it succeeds or not.
    // Does nothing when already finished.
    void finish();

    QString fileName() const { return m_fileName; }
    QString temporaryName() const { return m_tempName; }

    static QString temporaryNameFor(const QString &fileName);
    // The date-time value of writeDateTime for a local date and time.
    static double dateTimeValue(const QDateTime &dateTime);

private:
    void setFont(int choice, int size, int style);
    void appendFormatLine(int format, int row, int column);
    void writeCell(int row, int column, int format, std::string_view value, bool text);
    // The reason when the target could not be written.
    std::optional<QString> assembleTarget();
    // Writes the collected cell records; the reason when that failed.
    std::optional<QString> flushPending();

    QString m_fileName;
    QString m_tempName;
    QFile m_temp;
    bool m_finished = false;
    std::string m_pending; // cell records not yet in the temporary file
    std::string m_scratch; // the value of the cell being written

    QList<QByteArray> m_fonts;
    std::array<int, 256> m_widths{};
    int m_fontChoice = 1;
    int m_fontSize = 10;
    int m_fontStyle = 0;
    int m_colour = 4;
    int m_alignment = 2;
    int m_borders = 0;
    bool m_shaded = false;
    int m_fontNumber = 0;
    QByteArray m_alignmentText;
    QByteArray m_styleText;
};
