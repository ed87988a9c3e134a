#pragma once

#include "views/columnkind.h"

#include <QList>
#include <QString>

#include <array>

// Column order of the file view for one relay layout: a count of shown columns
// and 60 column kinds in display order. The settings store it (section
// Grid_Config) and the file view works on the same value.
struct ColumnLayout {
    static constexpr int kSlots = 60;
    static constexpr int kBadKind = ColumnKind::BadToken; // a token that was not a column kind
    static constexpr int kNoKind = ColumnKind::None;      // filler for missing slots

    // In the file only a placeholder: the view recomputes it when it builds its columns.
    int count = 0;
    std::array<int, kSlots> kinds;

    ColumnLayout() { kinds.fill(kNoKind); }

    // Text as stored: every number followed by ","; text after the last "," is ignored,
    // a token that is not a known column kind reads as 99.
    static ColumnLayout fromText(const QString &text);
    // The count and all 60 kinds, each followed by ",".
    QString toText() const;

    // The stored defaults of the per-relay and the relay-mask layout.
    static QString defaultMultiText();
    static QString defaultSingleText();

    bool operator==(const ColumnLayout &) const = default;
};

// Every number of a column list: a token is closed by ","; a token that is not an
// integer becomes 99; a last token without "," is dropped.
QList<int> parseColumnList(const QString &text);
