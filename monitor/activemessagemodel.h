#pragma once

#include "monitor/messagestyle.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class MonitorReception;

// The message grid of monitoring mode: one row per active message in the
// order of activation, with a tick box for deactivation and the message's
// colours (inverted in the blink phase of a blinking message).
class ActiveMessageModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActiveMessageModel)

public:
    enum Column { TickColumn, NumberColumn, TextColumn, TimeColumn, ColumnCount };
    // Rgb of a row's background and text, font name and size.
    static constexpr int BackgroundRole = Qt::UserRole + 1;
    static constexpr int TextColourRole = Qt::UserRole + 2;
    static constexpr int FontNameRole = Qt::UserRole + 3;
    static constexpr int FontSizeRole = Qt::UserRole + 4;

    ActiveMessageModel(MonitorReception &reception, const QStringList &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    void setFontName(const QString &name) { m_fontName = name; }
    void setBlinkPhase(bool phase);
    bool blinkPhase() const { return m_blinkPhase; }
    // Rebuilds the rows from the active messages.
    void refresh();
    // The message index of a row, or -1.
    int messageAt(int row) const;
    MessageLook lookOf(int messageIndex) const;

private:
    MonitorReception &m_reception;
    const QStringList &m_texts;
    QList<int> m_rows;
    QString m_fontName = QStringLiteral("Tahoma");
    bool m_blinkPhase = false;
};
