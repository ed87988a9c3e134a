#include "service/diskqueue.h"

#include "model/regularfile.h"
#include "model/safefilewriter.h"

#include <QDir>
#include <QFile>

#include <MQTTAsync.h>
#include <MQTTClientPersistence.h>

#include <cstring>

namespace {

// Paho's keys are short words of letters, digits and "-"; anything else is not its.
bool validKey(const char *key)
{
    if (!key || !*key || std::strlen(key) > 64)
        return false;
    for (const char *c = key; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_')
            return false;
    }
    return true;
}

// Paho frees what it is handed with its own allocator, so it is taken from there.
char *copyOut(const QByteArray &bytes)
{
    char *out = static_cast<char *>(MQTTAsync_malloc(size_t(qMax<qsizetype>(1, bytes.size()))));
    if (out && !bytes.isEmpty())
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return out;
}

} // namespace

struct DiskQueue::Callbacks {
    static DiskQueue *self(void *handle) { return static_cast<DiskQueue *>(handle); }
    static int open(void **handle, const char *, const char *, void *context)
    {
        auto *queue = static_cast<DiskQueue *>(context);
        if (!QDir().mkpath(queue->m_dir))
            return MQTTCLIENT_PERSISTENCE_ERROR;
        *handle = queue;
        return 0;
    }
    static int close(void *) { return 0; }
    static int put(void *handle, char *key, int count, char *buffers[], int lengths[])
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(buffers[i], lengths[i]);
        return validKey(key) && self(handle)->put(key, bytes) ? 0 : MQTTCLIENT_PERSISTENCE_ERROR;
    }
    static int get(void *handle, char *key, char **buffer, int *length)
    {
        QByteArray bytes;
        if (!validKey(key) || !self(handle)->get(key, bytes))
            return MQTTCLIENT_PERSISTENCE_ERROR;
        *buffer = copyOut(bytes);
        *length = int(bytes.size());
        return *buffer ? 0 : MQTTCLIENT_PERSISTENCE_ERROR;
    }
    static int remove(void *handle, char *key)
    {
        if (validKey(key))
            self(handle)->remove(key);
        return 0;
    }
    static int keys(void *handle, char ***keys, int *count)
    {
        const QStringList all = self(handle)->keys();
        *count = int(all.size());
        *keys = nullptr;
        if (all.isEmpty())
            return 0;
        *keys = static_cast<char **>(MQTTAsync_malloc(sizeof(char *) * size_t(all.size())));
        if (!*keys)
            return MQTTCLIENT_PERSISTENCE_ERROR;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QByteArray k = all.at(i).toLatin1() + '\0';
            (*keys)[i] = copyOut(k);
        }
        return 0;
    }
    static int clear(void *handle)
    {
        self(handle)->clear();
        return 0;
    }
    static int contains(void *handle, char *key)
    {
        QByteArray ignored;
        return validKey(key) && self(handle)->get(key, ignored) ? 0 : MQTTCLIENT_PERSISTENCE_ERROR;
    }
};

DiskQueue::DiskQueue(const QString &dir, std::function<void(const QString &)> problem)
    : m_dir(dir)
    , m_problem(std::move(problem))
{
    auto *p = new MQTTClient_persistence;
    p->context = this;
    p->popen = &Callbacks::open;
    p->pclose = &Callbacks::close;
    p->pput = &Callbacks::put;
    p->pget = &Callbacks::get;
    p->premove = &Callbacks::remove;
    p->pkeys = &Callbacks::keys;
    p->pclear = &Callbacks::clear;
    p->pcontainskey = &Callbacks::contains;
    m_persistence = p;
}

DiskQueue::~DiskQueue()
{
    delete static_cast<MQTTClient_persistence *>(m_persistence);
}

QString DiskQueue::path(const char *key) const
{
    return m_dir + QLatin1Char('/') + QLatin1String(key);
}

bool DiskQueue::put(const char *key, const QByteArray &bytes)
{
    QString why;
    const bool written = SafeFileWriter::writeFile(path(key), bytes, &why, 0600);
    std::lock_guard lock(m_mutex);
    if (written) {
        m_inMemory.remove(QLatin1String(key));
        if (std::exchange(m_failing, false) && m_problem)
            m_problem(QString());
        return true;
    }
    m_inMemory.insert(QLatin1String(key), bytes);
    if (!std::exchange(m_failing, true) && m_problem)
        m_problem(path(key) + QStringLiteral(": ") + why + QStringLiteral("; messages are kept in memory meanwhile"));
    return true;
}

bool DiskQueue::get(const char *key, QByteArray &bytes)
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_inMemory.constFind(QLatin1String(key));
        if (it != m_inMemory.constEnd()) {
            bytes = *it;
            return true;
        }
    }
    QFile file;
    if (RegularFile::openForReading(file, path(key)))
        return false;
    bytes = file.readAll();
    return true;
}

void DiskQueue::remove(const char *key)
{
    {
        std::lock_guard lock(m_mutex);
        m_inMemory.remove(QLatin1String(key));
    }
    QFile::remove(path(key));
}

QStringList DiskQueue::keys() const
{
    QStringList all = QDir(m_dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The writer's temporary files are not messages.
    all.erase(std::remove_if(all.begin(), all.end(), [](const QString &k) { return !validKey(k.toLatin1().constData()); }),
              all.end());
    std::lock_guard lock(m_mutex);
    for (auto it = m_inMemory.constBegin(); it != m_inMemory.constEnd(); ++it) {
        if (!all.contains(it.key()))
            all.append(it.key());
    }
    return all;
}

void DiskQueue::clear()
{
    {
        std::lock_guard lock(m_mutex);
        m_inMemory.clear();
    }
    const QStringList all = QDir(m_dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &k : all)
        QFile::remove(QDir(m_dir).filePath(k));
}

int DiskQueue::storedCount() const
{
    return int(keys().size());
}
