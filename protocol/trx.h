#pragma once

#include "model/apppaths.h"
#include "model/receivermemory.h"
#include "model/usermessage.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

class TKom;
class TKomunikace;
class MessageQueue;

// The session with the receiver behind the link: identification, the type
// definition, the memory images and the block-read and password primitives.
// Messages go to the link's message queue; the caller shows them. Runs on the
// thread that uses the link.
class TRx final : public ReceiverMemory
{
public:
    TRx(TKomunikace &link, const AppPaths &paths);
    ~TRx();
    Q_DISABLE_COPY_MOVE(TRx)

    // The language table, for messages joined from two entries.
    void setTexts(const QStringList &texts) { m_texts = texts; }

    // Opens the link if needed, identifies the receiver and creates Kom.
    // On failure the link stays as it is; the caller closes it.
    bool Init();
    // Stops and frees Kom and closes the link.
    void DeInit();
    // Reads the identification block, type identifier and password and loads
    // the type definition. Device changes only when everything succeeded.
    bool Identify();
    // Loads the definition of Device.TypeId from Rx.def into Device.
    bool LoadType();
    // The receiver still has the identified type and password.
    bool OverHeslo();
    bool CtiName(QString &text);
    bool CtiPass(QString &text);
    bool PisPass(const QString &password);
    // One block read (type 1, 7 or 9): `count` bytes as 2 * count digits.
    bool ReadBlock(QChar type, int address, int count, QString &hex);
    // A relay record, sent up to 3 times until accepted.
    bool SendRelayRecord(const QString &record);

    // Up to 8 hexadecimal digits of either case; the empty text is 0. On failure
    // value is left unchanged.
    static bool HexToInt(const QString &text, int &value);
    // Byte pairs to text: 00 and FF read as blanks, trailing blanks are dropped.
    static QString HexToText(const QString &hex);

    TKomunikace &link() { return m_link; }
    const AppPaths &paths() const { return m_paths; }
    MessageQueue &messages();
    // entry a + separator + entry b, as one message.
    UserMessage joined(int a, int b, const QString &separator) const;

    std::unique_ptr<TKom> Kom;

private:
    bool readText(int address, int bytes, QString &text);
    bool loadType(TDevice &device);

    TKomunikace &m_link;
    AppPaths m_paths;
    QStringList m_texts;
};
