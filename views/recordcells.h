#pragma once

#include "model/tdata.h"
#include "model/trxfnc.h"

#include <QString>
#include <QStringList>

// The texts that the views show for a record, column kind by column kind.
class RecordCells final
{
public:
    // relayCount: relay outputs of the receiver type in use.
    RecordCells(const TRxFnc &functions, const QString &typeId, int relayCount);

    // Text of a file view cell of the given kind.
    QString fileCell(const TData &record, int kind) const;
    // Header of a file view column of the given kind.
    static QString fileHeader(int kind, const QStringList &texts, const QStringList &userLabels);
    // A file view row is drawn red when one of its shown cells says it is incomplete.
    bool fileRowIncomplete(const TData &record, const QList<int> &shownKinds) const;

    // Memory view: column count, headers and cells in the layout of the receiver type.
    int memoryColumnCount() const;
    QStringList memoryHeaders(const QStringList &texts, const QStringList &userLabels) const;
    QString memoryCell(const TData &record, int column) const;
    bool memoryRowIncomplete(const TData &record) const;

    const TRxFnc &functions() const { return m_functions; }
    int relayCount() const { return m_relayCount; }

private:
    bool hasUserColumn() const;

    const TRxFnc &m_functions;
    QString m_typeId;
    int m_relayCount = 0;
};
