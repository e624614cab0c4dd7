#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace keva {

class ErroArqIni : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-installation settings file (ArqIni.ini). Section and key names are
// compared without regard to case; the first spelling met is kept. Every
// write goes to disk at once (atomically, through a temporary file), under a
// lock file beside it ("ArqIni.ini.lock") so that copies writing at once
// keep each other's keys; a change made by another copy of the program is
// seen at the next read. UTF-8 is written; a file that is not valid UTF-8
// is read as Windows-1252, as older installations wrote it.
class ArqIni {
public:
    explicit ArqIni(QString caminho);

    const QString &caminho() const { return caminho_; }

    QString lerTexto(const QString &secao, const QString &chave, const QString &padrao = {}) const;
    int lerInteiro(const QString &secao, const QString &chave, int padrao = 0) const;
    bool lerBooleano(const QString &secao, const QString &chave, bool padrao = false) const;
    double lerReal(const QString &secao, const QString &chave, double padrao = 0) const;
    // dd/mm/yyyy; nothing when missing or unreadable
    std::optional<QDate> lerData(const QString &secao, const QString &chave) const;

    bool existeChave(const QString &secao, const QString &chave) const;
    bool existeSecao(const QString &secao) const;
    QStringList chaves(const QString &secao) const;

    // Each throws ErroArqIni when the file cannot be written.
    void escreverTexto(const QString &secao, const QString &chave, const QString &valor);
    void escreverInteiro(const QString &secao, const QString &chave, int valor);
    void escreverBooleano(const QString &secao, const QString &chave, bool valor);
    void escreverReal(const QString &secao, const QString &chave, double valor);
    void escreverData(const QString &secao, const QString &chave, QDate valor);
    void apagarChave(const QString &secao, const QString &chave);

    static QString decodificarWindows1252(QByteArrayView bytes);

private:
    struct Entrada { QString chave, valor; };
    struct Secao { QString nome; std::vector<Entrada> entradas; };

    // False when the file exists but cannot be read.
    bool recarregarSeMudou() const;
    // Reads the file afresh, applies the change and saves, under the lock.
    void alterar(const std::function<void()> &mudanca);
    void gravar();
    const Entrada *achar(const QString &secao, const QString &chave) const;

    QString caminho_;
    mutable std::vector<Secao> secoes_;
    // What the file was when last read: every write replaces the file (a
    // new inode), so a change by another copy is never missed.
    struct Marca {
        bool existe = false;
        quint64 inode = 0;
        qint64 tamanho = -1;
        qint64 mtimeNs = 0;
        bool operator==(const Marca &) const = default;
    };
    static Marca marcaAtual(const QString &caminho);
    mutable Marca lido_;
    mutable bool carregado_ = false;
};

} // namespace keva
