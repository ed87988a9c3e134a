#pragma once

#include <QList>
#include <QString>

#include <array>

// Column order of the file view for one relay layout: a count of shown columns
// and 60 column kinds in display order (section Grid_Config).
struct ColumnLayout {
    static constexpr int kSlots = 60;
    static constexpr int kBadKind = 99; // a token that was not a column kind
    static constexpr int kNoKind = 100; // filler for missing slots

    // Only a placeholder in the file: the view recomputes it when it builds its columns.
    int Count = 0;
    std::array<int, kSlots> Kinds;

    ColumnLayout() { Kinds.fill(kNoKind); }

    // Text as stored: every number followed by ","; text after the last "," is ignored,
    // a token that is not a known column kind reads as 99.
    static ColumnLayout fromText(const QString &text);
    // The count and all 60 kinds, each followed by ",".
    QString toText() const;

    bool operator==(const ColumnLayout &) const = default;
};

// Every number of a column list: a token is closed by ","; a token that is not an
// integer becomes 99; a last token without "," is dropped.
QList<int> parseColumnList(const QString &text);

// File view column settings of both relay layouts.
struct GridConfig {
    static QString defaultMultiText();
    static QString defaultSingleText();

    ColumnLayout UserMulti = ColumnLayout::fromText(defaultMultiText());
    ColumnLayout UserSingle = ColumnLayout::fromText(defaultSingleText());
    // UserID, User1 .. User4 shown in the file view.
    std::array<bool, 5> MultiVisible = {true, true, true, true, true};
    std::array<bool, 5> SingleVisible = {true, true, true, true, true};

    int visibleUserFields(bool multi) const;

    bool operator==(const GridConfig &) const = default;
};
