/*
 * Keeps a read-only handle of its own on the record file and tells whether the path still names
 * that file and whether it still looks like the record. Take notes the file's device, inode, size,
 * page size and header mark, and the ids of its -wal and -shm journals. Check compares each of
 * these with what the path and the handle show now. RemoveOurJournals uses the journal ids, and
 * Release closes the handle. Elsewhere than on Unix, only whether the path exists is known.
 */
#include "RecordIdentity.h"
#include "RecordSchema.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace record {

namespace {

// The 16 bytes an SQLite database begins with; Check compares them with the header read now.
constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                             'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr int kHeader = 72; // up to and with the application id at 68

// Reads count bytes with the most significant first: the bytes 0x10 0x00 give 4096.
std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

} // namespace

CRecordIdentity::~CRecordIdentity() {
    Release();
}

CRecordIdentity::SFileId CRecordIdentity::IdOf(const QString& path) {
    SFileId id;
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        id.device = static_cast<std::uint64_t>(info.st_dev);
        id.inode = static_cast<std::uint64_t>(info.st_ino);
        id.valid = true;
    }
#else
    id.valid = QFileInfo::exists(path);
#endif
    return id;
}

void CRecordIdentity::Take(const QString& path) {
    Release();
    m_path = path;
#ifdef Q_OS_UNIX
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // On failure Release leaves m_fd at -1, so IsHeld is false and Check answers None.
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        Release();
        return;
    }
    m_file = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
              true};
    m_size = static_cast<std::int64_t>(info.st_size);
    unsigned char header[kHeader] = {};
    // A file shorter than the header leaves the page size and the mark unread.
    if (::pread(m_fd, header, kHeader, 0) == kHeader) {
        // SQLite keeps the page size as two big-endian bytes at offset 16.
        m_pageSize = static_cast<std::uint16_t>(BigEndian(header + 16, 2));
        m_idAtOpening = BigEndian(header + 68, 4);
    }
    m_wal = IdOf(path + "-wal");
    m_shm = IdOf(path + "-shm");
#endif
}

void CRecordIdentity::Release() {
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
    m_file = m_wal = m_shm = {};
}

CRecordIdentity::Change CRecordIdentity::Check() {
#ifdef Q_OS_UNIX
    if (m_fd < 0)
        return Change::None;
    const SFileId now = IdOf(m_path);
    if (!now.valid || now.device != m_file.device || now.inode != m_file.inode)
        return Change::Replaced;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return Change::None; // nothing known: let SQLite tell
    const auto size = static_cast<std::int64_t>(info.st_size);
    // A record never shrinks: a smaller size means it was cut short, and a larger one becomes the
    // new floor.
    if (size < m_size)
        return Change::Overwritten;
    m_size = size;
    unsigned char header[kHeader] = {};
    if (::pread(m_fd, header, kHeader, 0) != kHeader ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
        BigEndian(header + 16, 2) != m_pageSize)
        return Change::Overwritten;
    // Our mark, or what the header held at opening (a new record's mark reaches the file's
    // own header only when the journal is next copied into it).
    const std::uint32_t id = BigEndian(header + 68, 4);
    if (id == static_cast<std::uint32_t>(kApplicationId))
        m_idAtOpening = id;
    else if (id != m_idAtOpening)
        return Change::Overwritten;
    return Change::None;
#else
    return QFileInfo::exists(m_path) ? Change::None : Change::Replaced;
#endif
}

void CRecordIdentity::RemoveOurJournals() {
    const auto same = [](const SFileId& a, const SFileId& b) {
        return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
    };
    // Only a journal with the same device and inode as at Take is removed; one made since stays.
    if (same(IdOf(m_path + "-wal"), m_wal))
        QFile::remove(m_path + "-wal");
    if (same(IdOf(m_path + "-shm"), m_shm))
        QFile::remove(m_path + "-shm");
}

} // namespace record
