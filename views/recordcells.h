#pragma once

#include "model/userrecord.h"
#include "model/relayfunctions.h"

#include <QString>
#include <QStringList>

// The texts that the views show for a record, column kind by column kind.
class RecordCells final
{
public:
    // relayCount: relay outputs of the receiver type in use.
    RecordCells(const RelayFunctions &functions, const QString &typeId, int relayCount);

    // Text of a file view cell of the given kind.
    QString fileCell(const UserRecord &record, int kind) const;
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

    const RelayFunctions &m_functions;
    QString m_typeId;
    int m_relayCount = 0;
};
