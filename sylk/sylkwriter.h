#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QList>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;
class SafeFileWriter;

// Writes a SYLK spreadsheet file. The cell records stream, in large pieces, into
// the target's safe temporary file, which finish() completes and renames over the
// target. A scratch file beside the target (its extension replaced by ".$$$")
// holds the header from creation to finish: creating it shows at once whether the
// folder takes new files, before any cell is written. Every failure throws
// SylkError with a Czech text.
//
// The destructor finishes a writer that was not finished, but swallows the error:
// callers that must know whether the file was written call finish() themselves.
class SylkWriter final
{
public:
    // Creates the scratch file and writes the header; the target is not touched.
    explicit SylkWriter(const QString &fileName);
    ~SylkWriter();

    SylkWriter(const SylkWriter &) = delete;
    SylkWriter &operator=(const SylkWriter &) = delete;

    // Rows and columns count from 1.
    void writeText(int row, int column, QStringView text);
    void writeNumber(int row, int column, double value);
    // value: days since 30 December 1899, the time of day as the fraction.
    void writeDateTime(int row, int column, double value);

    // Completes the target file; the scratch file is deleted whether it succeeds or
    // not, and a failure leaves the old target as it was. Does nothing when already finished.
    void finish();

    QString fileName() const { return m_fileName; }
    QString temporaryName() const { return m_tempName; }

    static QString temporaryNameFor(const QString &fileName);
    // The date-time value of writeDateTime for a local date and time.
    static double dateTimeValue(const QDateTime &dateTime);

private:
    void setFont(int choice, int size, int style);
    void writeNumberCell(int format, int row, int column, double value);
    // Appends both record lines of a cell up to its value, with room for valueRoom
    // bytes of value after them; returns where the value goes.
    char *beginCell(int format, int row, int column, std::size_t valueRoom);
    // Ends the cell's record at the end of its value and writes the collected
    // records once they fill a piece.
    void endCell(char *valueEnd, const QString &error, int row, int column);
    // Writes the collected records once they fill a piece; a failure throws error.
    void flushFull(const QString &error, int row, int column);
    // Makes the buffer hold at least size bytes.
    void growPending(qsizetype size);
    // Writes the collected records into the target's temporary file (created on the
    // first call): up to the last whole page, the rest staying for the next piece,
    // or all of them; the reason when that failed.
    enum Flush { WholePages, All };
    std::optional<QString> flushPending(Flush flush);

    QString m_fileName;
    QString m_tempName;
    std::unique_ptr<SafeFileWriter> m_target;
    bool m_finished = false;
    // Records not yet in the target's temporary file: the first m_used bytes of
    // m_pending, whose bytes m_data points to.
    QByteArray m_pending;
    char *m_data = nullptr;
    qsizetype m_used = 0;
    // Up to 31 bytes of a cell's lines, its size in the last byte, always copied
    // whole: a cell is five fixed moves, and the room made after the used part
    // takes what overhangs.
    struct Piece {
        std::array<char, 32> bytes{};
        std::size_t size() const { return static_cast<unsigned char>(bytes.back()); }
    };
    static Piece pieceOf(std::string_view text);
    static char *put(char *out, const Piece &piece)
    {
        std::memcpy(out, piece.bytes.data(), sizeof piece.bytes);
        return out + piece.size();
    }
    const std::array<Piece, 2> &columnPieces(int column)
    {
        const auto at = std::size_t(column);
        return at < m_columnPieces.size() ? m_columnPieces[at] : addColumnPieces(column);
    }
    const std::array<Piece, 2> &addColumnPieces(int column);
    int m_row = 0; // the row whose number m_rowPiece holds
    Piece m_rowPiece;
    // Per column: ";X<column> CR LF C;Y" between the row numbers, ";X<column>;K" before the value.
    std::vector<std::array<Piece, 2>> m_columnPieces;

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
    // The format line of a text or number cell and of a date-time cell up to its row.
    std::string m_generalFormatLine;
    std::string m_dateTimeFormatLine;
    Piece m_generalFormatPiece;
    Piece m_dateTimeFormatPiece;
};
