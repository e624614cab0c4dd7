#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace keva::teste {

// A small file system of its own (tmpfs) for tests of a full or read-only
// disk. Needs the right to mount (root, as in CI); montado() is false
// otherwise and the test is skipped.
class DiscoPequeno {
public:
    explicit DiscoPequeno(qint64 bytes)
    {
        if (!base_.isValid()) return;
        const QByteArray opcoes = "size=" + QByteArray::number(bytes);
        montado_ = ::mount("tmpfs", base_.path().toUtf8().constData(), "tmpfs", 0, opcoes.constData()) == 0;
    }
    ~DiscoPequeno()
    {
        if (montado_) ::umount2(base_.path().toUtf8().constData(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool montado() const { return montado_; }
    QString pasta() const { return base_.path(); }
    QString arquivo(const QString &nome) const { return QDir(base_.path()).filePath(nome); }
    bool somenteLeitura()
    {
        return ::mount("tmpfs", base_.path().toUtf8().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    qint64 livre() const
    {
        struct statvfs s {};
        if (::statvfs(base_.path().toUtf8().constData(), &s) != 0) return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

private:
    QTemporaryDir base_;
    bool montado_ = false;
};

} // namespace keva::teste
