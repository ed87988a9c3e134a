#pragma once

#include <QString>
#include <QStringView>

// Many short strings made at once (the fields of a long file's lines), cut
// from shared blocks instead of one allocation each. Each string holds a
// reference to its block, so a block lives while any of its strings does;
// writing to a string whose block is shared copies it first, as for any
// shared QString, so every string behaves as a string of its own. Making and
// freeing a long list then costs a few blocks instead of a call to the
// allocator for every field.
class TextArena final
{
public:
    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;

    // A string of length units written by fill(char16_t *out), which writes exactly length units.
    template<typename Fill>
    QString make(qsizetype length, Fill fill)
    {
        if (length <= 0)
            return QString(reinterpret_cast<const QChar *>(u""), 0);
        if (length > kLongest) {
            QString text(length, Qt::Uninitialized);
            fill(reinterpret_cast<char16_t *>(text.data()));
            return text;
        }
        // Most texts fit in the block at hand: no call for them.
        const qsizetype units = length + 1;
        char16_t *at;
        if (units <= m_left) [[likely]] {
            at = m_next;
            m_next += units;
            m_left -= units;
        } else {
            at = room(length);
        }
        fill(at);
        at[length] = u'\0'; // QString expects its units followed by a zero
        return share(at, length);
    }

    QString copy(QStringView text);

private:
    // Longer texts get an allocation of their own: a block is not kept alive for little.
    static constexpr qsizetype kLongest = 255;

    char16_t *room(qsizetype length);
    QString share(char16_t *at, qsizetype length)
    {
        ++m_handed;
        return QString(QStringPrivate(m_block, at, length));
    }
    void release();

    // The block's count is raised once, by more than it can ever hand out;
    // each string takes one of those references without an atomic operation,
    // and the arena gives back the rest when it moves on. The count never
    // reaches zero while the arena still cuts from the block.
    QTypedArrayData<char16_t> *m_block = nullptr;
    int m_reserved = 0; // references the arena added to the block
    int m_handed = 0;   // of those, taken by strings
    char16_t *m_next = nullptr;
    qsizetype m_left = 0;
};
