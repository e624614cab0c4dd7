/*
 * Makes, checks and restores encrypted copies of the database file, and compacts it in place.
 * Every copy is first written by the engine into a hidden temporary file in the target folder and
 * then renamed over the target, so a reader finds either the old file or the whole new one.
 * abrirBackup is the gate that both conferirBackup and restaurarBackup pass: it opens the file
 * with the password, demands the base tables and a clean integrity check, and refuses a schema
 * newer than this program knows. removerCopiasAbandonadas clears temporaries left by copies that
 * died, using POSIX record locks and modification times to tell a live copy from a dead one.
 */
#include "maintenance/Copias.h"

#include "common/values/DataHora.h"
#include "data/BancoDados.h"
#include "data/ConfigBanco.h"
#include "data/TDM.h"
#include "data/schema/AtualizacaoBd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace keva::manutencao {

namespace {

// A file missing any of these tables is refused as not being a backup.
const QStringList &tabelasBase()
{
    static const QStringList t{QStringLiteral("Cliente"), QStringLiteral("Cheque"), QStringLiteral("Config")};
    return t;
}

QString nativo(const QString &caminho) { return QDir::toNativeSeparators(caminho); }

void sincronizarPasta(const QString &pasta)
{
    // The rename itself reaches the disk with the folder.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened is skipped silently, because the rename has already taken
    // effect by then.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::unique_ptr<BancoDados> abrirBackup(const QString &arquivo, const QString &senha)
{
    // Thrown before the try, so this message reaches the caller unwrapped.
    if (!QFileInfo(arquivo).isFile()) throw ErroBanco(QStringLiteral("Arquivo inválido"));
    const QString recusa = QStringLiteral("O arquivo\n\"%1\"\nnão é um backup do Controle de Cheques KEVA, está incompleto ou "
                                          "danificado, ou foi gravado com outra senha.\nNada foi alterado.")
                               .arg(nativo(arquivo));
    std::unique_ptr<BancoDados> bd;
    try {
        bd = BancoDados::abrir(arquivo, senha);
        for (const QString &t : tabelasBase())
            if (!bd->existeTabela(t)) throw ErroBanco(recusa);
        // A healthy file gives exactly the one line "ok". Any other list, including one with more
        // lines, refuses it.
        if (bd->verificar() != QStringList{QStringLiteral("ok")}) throw ErroBanco(recusa);
    } catch (const ErroBanco &e) {
        // The refusal thrown inside the try passes through as it is. Any other engine error is
        // wrapped in it, with its detail (or its message) and its code kept, so the user always
        // reads the same first sentence.
        if (e.mensagem() == recusa) throw;
        throw ErroBanco(recusa + QStringLiteral("\nDetalhe: ") + (e.detalhe().isEmpty() ? e.mensagem() : e.detalhe()), e.codigo());
    }
    // A newer program's backup would have its version lowered by this one's
    // upgrade, and the tables that program added would go unread.
    const int versao = bd->versaoEsquema();
    // The last upgrade step's number is the newest schema this program knows. For example, a file
    // at version 12 is refused when the steps end at 10, before anything is touched.
    const int conhecida = schema::passos().back().numero;
    if (versao > conhecida)
        throw ErroBanco(QStringLiteral("O arquivo\n\"%1\"\nfoi gravado por uma versão mais nova do sistema (banco na versão %2; esta "
                                       "versão do sistema vai até a %3). Atualize o sistema antes de restaurá-lo.\nNada foi alterado.")
                            .arg(nativo(arquivo))
                            .arg(versao)
                            .arg(conhecida));
    return bd;
}

} // namespace

QString nomeArquivoBackup(QDate dia)
{
    // The name holds only the date, so a second backup on the same day replaces the first one.
    return QStringLiteral("Backup Cheques %1_%2_%3.bak").arg(dia.year()).arg(dia.month()).arg(dia.day());
}

QString arquivoTemporario(const QString &pasta)
{
    QTemporaryFile t(QDir(pasta).filePath(QStringLiteral(".keva-copia-XXXXXX.tmp")));
    // The file must outlive t: the caller writes to this name and later renames or removes it. For
    // that reason auto-removal is off and the file is only closed.
    t.setAutoRemove(false);
    if (!t.open())
        throw ErroBanco(QStringLiteral("Não foi possível gravar na pasta \"%1\": %2").arg(nativo(pasta), t.errorString()));
    const QString nome = t.fileName();
    t.close();
    return nome;
}

namespace {

// Whether some process holds a lock on the file (the engine locks the file
// it writes; on a shared folder the lock reaches the other workstations).
bool travado(const QString &arquivo)
{
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CLOEXEC);
    // A file that cannot be opened for reading and writing counts as locked, so it is never
    // removed.
    if (fd < 0) return true; // not ours to judge
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    // F_GETLK overwrites l. l_type comes back F_UNLCK only when no other process holds a lock that
    // would block a write lock over the whole file (l_len 0 reaches to the end). Locks held by
    // this process itself are not reported.
    const bool livre = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type == F_UNLCK;
    ::close(fd);
    return !livre;
}

} // namespace

int removerCopiasAbandonadas(const QString &pasta, const QDateTime &agora)
{
    const QDir dir(pasta);
    if (pasta.isEmpty() || !dir.exists()) return 0;
    int removidos = 0;
    // QDir::Hidden is needed because these names start with a dot.
    const QStringList copias = dir.entryList({QStringLiteral(".keva-copia-*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString &nome : copias) {
        const QString copia = dir.filePath(nome);
        QStringList grupo{copia};
        // The engine's side files beside a copy form one group with it, and the group is removed
        // whole or kept whole.
        for (const char *sufixo : {"-journal", "-wal", "-shm"})
            if (QFileInfo::exists(copia + QLatin1String(sufixo))) grupo << copia + QLatin1String(sufixo);
        bool emUso = false;
        for (const QString &a : grupo)
            emUso = emUso || travado(a) || QFileInfo(a).lastModified().secsTo(agora) < 10 * 60;
        if (emUso) continue;
        for (const QString &a : grupo)
            if (QFile::remove(a)) ++removidos;
    }
    // a journal whose copy is already gone
    for (const QString &nome : dir.entryList({QStringLiteral(".keva-copia-*.tmp-journal")}, QDir::Files | QDir::Hidden)) {
        const QString j = dir.filePath(nome);
        // chopped(8) drops "-journal", giving the name of the copy that the journal belonged to.
        if (!QFileInfo::exists(j.chopped(8)) && !travado(j) && QFileInfo(j).lastModified().secsTo(agora) >= 10 * 60 && QFile::remove(j))
            ++removidos;
    }
    return removidos;
}

void substituirArquivo(const QString &de, const QString &para, const QString &permissoesDe)
{
    // The copy is readable by whoever could read the original (workstations
    // of other users share the database file).
    if (!permissoesDe.isEmpty() && QFileInfo::exists(permissoesDe)) QFile::setPermissions(de, QFile::permissions(permissoesDe));
    // On POSIX, rename replaces an existing target in one step. The error text is taken before
    // QFile::remove can change errno, and the temporary is deleted so it does not linger as an
    // abandoned copy.
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0) {
        const QString erro = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(de);
        throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(nativo(para), erro));
    }
    sincronizarPasta(QFileInfo(para).absolutePath());
}

QString fazerBackup(TDM &dm, const QString &pasta, QDate hoje)
{
    const QDir dir(pasta);
    // trimmed() rejects a folder name made only of blanks.
    if (pasta.trimmed().isEmpty() || !dir.exists()) throw ErroBanco(QStringLiteral("Diretório inválido"));
    const QString alvo = QDir::cleanPath(dir.absoluteFilePath(nomeArquivoBackup(hoje)));
    // The temporary sits in the target's own folder, so the rename stays within one filesystem.
    const QString temporario = arquivoTemporario(dir.absolutePath());
    try {
        dm.bd().copiarPara(temporario, senhaBancoDados());
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    // The ini keys are written only after the rename succeeded, so any earlier throw leaves the
    // ini file untouched.
    substituirArquivo(temporario, alvo, dm.NomeArquivoBd);
    dm.ini().escreverTexto(QStringLiteral("backup"), QStringLiteral("destino"), pasta);
    dm.ini().escreverData(QStringLiteral("Backup"), QStringLiteral("Ultimo"), hoje);
    return alvo;
}

void conferirBackup(const QString &arquivo, const QString &senha) { abrirBackup(arquivo, senha); }

ResultadoRestauracao restaurarBackup(TDM &dm, const QString &arquivo, const QDateTime &agora, const schema::GanchosAtualizacao &ganchos)
{
    // Only a file-based database is restored here.
    if (dm.bd().noServidor())
        throw ErroBanco(QStringLiteral("A restauração de um banco de dados no servidor é feita no próprio servidor; nada foi alterado."));
    const QString senha = senhaBancoDados();
    // The backup is opened and proven while the current connection is still open, so a bad file is
    // refused with nothing closed or changed.
    auto origem = abrirBackup(arquivo, senha);
    // The application's own connection is released before the file is replaced.
    dm.fecharConexao();
    const QString pasta = dm.pastaAplicacao();
    ResultadoRestauracao r;
    {
        // Other workstations' writes wait from here on; none is halfway. The
        // engine copies only from a connection that is not writing: a second
        // one reads the safety copy.
        auto escritor = BancoDados::abrir(dm.NomeArquivoBd, senha);
        // trava is never confirmed. It only holds the write lock until this block ends, which is
        // after the rename.
        Transacao trava(*escritor);
        auto atual = BancoDados::abrir(dm.NomeArquivoBd, senha);
        const QString seguranca = arquivoTemporario(pasta);
        try {
            atual->copiarPara(seguranca, senha);
        } catch (...) {
            QFile::remove(seguranca);
            throw;
        }
        r.copiaSeguranca = QDir(pasta).filePath(QStringLiteral("Backup Cheques antes da restauração %1.bak")
                                                    .arg(agora.toString(QStringLiteral("yyyy_M_d HH'h'mm'm'ss"))));
        // The safety copy is in place before the backup is copied, so it survives even if the
        // steps below fail.
        substituirArquivo(seguranca, r.copiaSeguranca, dm.NomeArquivoBd);
        const QString novo = arquivoTemporario(pasta);
        try {
            origem->copiarPara(novo, senha);
        } catch (...) {
            QFile::remove(novo);
            throw;
        }
        // The backup's connection is closed before its copy replaces the database file.
        origem.reset();
        substituirArquivo(novo, dm.NomeArquivoBd, dm.NomeArquivoBd);
    }
    // The upgrade runs after the block, once the lock and the extra connections are gone. true
    // asks for the whole upgrade.
    r.atualizacao = schema::AtualizarBd(dm.bd(), dm.ini(), true, ganchos);
    return r;
}

ResultadoCompactacao compactarBanco(TDM &dm, int esperaMs)
{
    // Compaction needs the only connection, so the application's own one is closed first.
    dm.fecharConexao();
    ResultadoCompactacao r;
    bool servidor = false;
    {
        auto bd = BancoDados::abrir(dm.NomeArquivoBd, senhaBancoDados());
        servidor = bd->noServidor();
        // on the server the size is the database's, not a file's
        const auto tamanho = [&] {
            return servidor ? bd->escalar(QStringLiteral("SELECT pg_database_size(current_database())")).inteiro()
                                    : QFileInfo(dm.NomeArquivoBd).size();
        };
        r.antes = tamanho();
        bd->definirEspera(esperaMs);
        // Checked before compacting, so a damaged file is never rewritten.
        const QStringList problemas = bd->verificar();
        if (problemas != QStringList{QStringLiteral("ok")})
            throw ErroBanco(QStringLiteral("O banco de dados está danificado e a compactação não o corrige; nada foi alterado.\n"
                                           "Restaure o último backup (Restaurar Backup).\nDetalhe: ") +
                            problemas.mid(0, 5).join(QLatin1Char('\n')));
        bd->compactar();
        const QStringList depois = bd->verificar();
        if (depois != QStringList{QStringLiteral("ok")})
            throw ErroBanco(QStringLiteral("O banco de dados foi compactado, mas a verificação encontrou problemas.\nDetalhe: ") +
                            depois.mid(0, 5).join(QLatin1Char('\n')));
        if (servidor) r.depois = tamanho();
    }
    // The file size is read after bd is destroyed, once the compacted file is closed.
    if (!servidor) r.depois = QFileInfo(dm.NomeArquivoBd).size();
    return r;
}

QString textoCompactacao(const ResultadoCompactacao &r)
{
    // Sizes are rounded up to whole KB: 1 byte gives 1, 1024 gives 1, and 1025 gives 2.
    auto kb = [](qint64 b) { return localeBR().toString((b + 1023) / 1024); };
    return QStringLiteral("Banco de dados compactado e verificado com sucesso.\nTamanho antes: %1 KB\nTamanho agora: %2 KB")
        .arg(kb(r.antes), kb(r.depois));
}

} // namespace keva::manutencao
