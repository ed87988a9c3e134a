#pragma once

#include "model/userrecord.h"
#include "model/relayfunctions.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The texts that the views show for a record, column kind by column kind.
class RecordCells final
{
public:
    // relayCount: relay outputs of the receiver type in use.
    RecordCells(const RelayFunctions &functions, const QString &typeId, int relayCount);

    // Text of a file view cell of the given kind.
    QString fileCell(const UserRecord &record, int kind) const;

    // Room for the cell texts made on the spot, and what the cells of one record
    // share: its function, looked up once for all the relay columns. A room serves
    // one pass over records that do not change meanwhile.
    struct CellRoom {
        const UserRecord *record = nullptr;
        QStringView function;
        bool timed = false;
        QString text;
    };
    // The text of fileCell without a string of its own: a view of the record, of
    // the definitions or of the room, valid until the room's next use.
    QStringView fileCellView(const UserRecord &record, int kind, CellRoom &room) const;
    // Header of a file view column of the given kind.
    static QString fileHeader(int kind, const QStringList &texts, const QStringList &userLabels);
    // A file view row is drawn red when one of its shown cells says it is incomplete.
    bool fileRowIncomplete(const UserRecord &record, const QList<int> &shownKinds) const;

    // Memory view: column count, headers and cells in the layout of the receiver type.
    int memoryColumnCount() const;
    QStringList memoryHeaders(const QStringList &texts, const QStringList &userLabels) const;
    QString memoryCell(const UserRecord &record, int column) const;
    bool memoryRowIncomplete(const UserRecord &record) const;

    const RelayFunctions &functions() const { return m_functions; }
    int relayCount() const { return m_relayCount; }

private:
    bool hasUserColumn() const;
    // The record's function name and whether it takes a time, into room, once per record.
    void lookUpFunction(const UserRecord &record, CellRoom &room) const;
    bool isTimedName(QStringView name) const;
    QStringView roomText(CellRoom &room, const char *begin, const char *end) const;

    const RelayFunctions &m_functions;
    QString m_typeId;
    int m_relayCount = 0;
};
