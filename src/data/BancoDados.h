#pragma once

#include "data/Valor.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace keva {

class MotorPg;

// An error raised by the database. mensagem() is what a user reads: a
// Portuguese sentence, with the engine's own text (detalhe()) after it.
class ErroBanco : public std::runtime_error {
public:
    enum class Natureza { Outra, JaExiste };
    ErroBanco(const QString &mensagem, int codigo = 0, Natureza natureza = Natureza::Outra, const QString &detalhe = {})
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), detalhe_(detalhe), codigo_(codigo), natureza_(natureza) {}
    const QString &mensagem() const { return mensagem_; }
    const QString &detalhe() const { return detalhe_; }
    int codigo() const { return codigo_; }
    // Another workstation holds the file longer than the wait allows.
    bool ocupado() const;
    // The table, column, index or constraint being created is already there:
    // the only failure of a structure statement that means "done".
    bool jaExiste() const { return natureza_ == Natureza::JaExiste; }
    // The disk (or the file system's quota) has no room left.
    bool semEspaco() const;

private:
    QString mensagem_;
    QString detalhe_;
    int codigo_;
    Natureza natureza_;
};

// The Portuguese sentence for an engine result code.
QString frasePorCodigo(int codigo);

// Values for the named parameters of one statement. Set(name, v) gives every
// occurrence of :name the value; set(name, n, v) only the n-th (1-based).
class Parametros {
public:
    Parametros() = default;
    Parametros(std::initializer_list<std::pair<QString, Valor>> lista);
    Parametros &set(const QString &nome, const Valor &valor);
    Parametros &set(const QString &nome, int ocorrencia, const Valor &valor);
    // Value of occurrence n of name; false when none was given.
    bool valorDe(const QString &nome, int ocorrencia, Valor &saida) const;
    void limpar() { itens_.clear(); }

private:
    struct Item { QString nome; int ocorrencia; Valor valor; };
    std::vector<Item> itens_;
};

// The rows of a query, read at once (so the statement never holds the file).
class Linhas {
public:
    int quantidade() const { return int(linhas_.size()); }
    bool vazia() const { return linhas_.empty(); }
    int colunas() const { return int(nomes_.size()); }
    const QStringList &nomes() const { return nomes_; }
    // Declared type of a column read straight from a table ("MONEY",
    // "DATETIME", "TEXT(50)" ...); empty for computed columns.
    const QString &tipoDeclarado(int coluna) const { return tipos_[size_t(coluna)]; }
    int indice(const QString &nome) const; // -1 when absent, any case
    const Valor &valor(int linha, int coluna) const;
    const Valor &valor(int linha, const QString &coluna) const; // throws ErroBanco when absent
    const std::vector<Valor> &linha(int i) const { return linhas_[size_t(i)]; }
    // Hands the rows over (a large result kept elsewhere without a copy).
    std::vector<std::vector<Valor>> soltarLinhas() { return std::move(linhas_); }

private:
    friend class BancoDados;
    friend class MotorPg;
    QStringList nomes_;
    std::vector<QString> tipos_;
    std::vector<std::vector<Valor>> linhas_;
};

// The one connection to the encrypted database file.
class BancoDados {
public:
    // Opens (or, with criar, creates) the file with its password. Throws
    // ErroBanco with a clear text when the file is missing, is not a
    // database or the password is wrong.
    // With a server set (conexaoServidor(), ConfigBanco.h) it connects to
    // the server instead: the installation's database is there.
    static std::unique_ptr<BancoDados> abrir(const QString &arquivo, const QString &senha, bool criar = false);
    // The file itself, whatever the setting (copying a file to a server).
    static std::unique_ptr<BancoDados> abrirArquivo(const QString &arquivo, const QString &senha, bool criar = false);
    // A PostgreSQL server through libpq ("host=... dbname=... user=..."; the
    // password from libpq's password file or PGPASSWORD). The server's schema
    // keva (collation, types, functions, version) is created when missing.
    static std::unique_ptr<BancoDados> conectar(const QString &conexao);
    bool noServidor() const { return bool(pg_); }
    ~BancoDados();
    BancoDados(const BancoDados &) = delete;
    BancoDados &operator=(const BancoDados &) = delete;

    const QString &arquivo() const { return arquivo_; }

    // Runs one statement of the system's dialect. Structure statements
    // (CREATE TABLE, ALTER TABLE ... ADD/ALTER) are carried out all or
    // nothing. Returns the number of rows changed.
    int executar(const QString &sql, const Parametros &p = {});
    Linhas consultar(const QString &sql, const Parametros &p = {});
    // First column of the first row; null when no row.
    Valor escalar(const QString &sql, const Parametros &p = {});
    qint64 ultimoIdInserido() const;

    bool existeTabela(const QString &tabela);
    bool existeColuna(const QString &tabela, const QString &coluna);

    // Busy wait when another copy of the program holds the file.
    void definirEspera(int milissegundos);

    // Makes the statement running on this connection stop with an error
    // (code SQLITE_INTERRUPT); callable from any thread.
    void interromper();

    // The number of the last upgrade step recorded in the file itself
    // (0: never recorded, as in files of older installations). Written
    // inside the step's own transaction, so a step and its number commit
    // together.
    int versaoEsquema();
    void gravarVersaoEsquema(int versao);

    // Copies the whole database through the engine into `destino` (a new or
    // empty file), keyed with `senha`: the copy is read in one read
    // transaction, so it is consistent while other connections write (their
    // commits wait until it ends), and it is encrypted like the original.
    // The copy is proved to open with the key. A failed copy is removed.
    void copiarPara(const QString &destino, const QString &senha);
    // Rewrites the file without its free pages (VACUUM); the key stays.
    // Fails with ocupado() while another connection reads or writes.
    void compactar();
    // "ok", or the problems the engine finds (PRAGMA quick_check).
    QStringList verificar();

private:
    friend class Transacao;
    BancoDados();
    void executarDireto(const QString &sqlMotor);
    int executarTraduzido(const QString &sql, const Parametros &p, Linhas *saida);
    void executarEstrutura(const struct EstruturaPendente &e);
    bool executarDiretoSilencioso(const QString &sqlMotor);
    void reabrir();
    [[noreturn]] void falhar(const QString &contexto = {}) const;

    // Statements run again and again (an import's per-record lookups and
    // inserts) are translated and prepared once.
    struct Preparados;
    std::unique_ptr<Preparados> preparados_;
    sqlite3 *db_ = nullptr;
    QString arquivo_;
    int profundidade_ = 0;
    int seqSavepoint_ = 0;
    bool precisaReabrir_ = false;
    QString senha_; // kept only to reopen the file after a catalogue edit
    // The server engine; null on the file, whose path stays as it was.
    std::unique_ptr<MotorPg> pg_;
    void executarEstruturaPg(const struct EstruturaPendente &e);
};

// All-or-nothing writes. The outermost transaction takes the write lock at
// once (BEGIN IMMEDIATE); inner ones are savepoints. Rolled back unless
// confirmar() was called. A catalogue edit made inside it takes effect on
// this connection when the outermost one ends (the connection is reopened).
class Transacao {
public:
    explicit Transacao(BancoDados &bd);
    ~Transacao();
    void confirmar();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

private:
    BancoDados &bd_;
    QString savepoint_;
    bool ativa_ = true;
};

} // namespace keva
