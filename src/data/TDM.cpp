/*
 * Implements the data module: one instance registered globally and reached through DM(), the
 * start-up checks that decide whether the application may run, on-demand access to the database
 * connection, the loading of the charge settings from the Config row, and a few shared helpers.
 * DataModuleCreate must run first, because it sets NomeArquivoBd and ini_, on which bd(),
 * caminhoSemGravacao and ini() depend. The checks run from the cheapest to the most intrusive, and
 * the database is opened only after the folder and files have proved writable. Each refusal is
 * reported through interface_.aviso, when one is set, and returns false.
 */
#include "data/TDM.h"

#include "common/values/DataHora.h"
#include "common/values/Fabricante.h"
#include "data/ConfigBanco.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrlQuery>

namespace keva {

namespace {
// Set by definirDM, and cleared only by the destructor of the instance it points to.
TDM *g_dm = nullptr;
}

TDM &DM()
{
    // Precondition: definirDM has been given a live TDM. The check is only an assertion.
    Q_ASSERT(g_dm);
    return *g_dm;
}

void definirDM(TDM *dm) { g_dm = dm; }

// pasta_ always ends in '/', so file names are appended directly: "/x/app" becomes "/x/app/", and
// the database becomes "/x/app/Cheques.har"-style paths such as "/x/app/Cheques.her". A relative
// folder is resolved against the current directory.
TDM::TDM(QString pastaAplicacao, Interface interface)
    : pasta_(QDir(pastaAplicacao).absolutePath() + QLatin1Char('/')), interface_(std::move(interface))
{
}

TDM::~TDM()
{
    // Destroying a TDM that is not the registered one leaves DM() pointing at the registered
    // instance.
    if (g_dm == this) g_dm = nullptr;
}

QString TDM::textoBancoAusente()
{
    return QStringLiteral("Não encontro o Banco de Dados,\nentre em contato com o desenvolvedor,\nemail: %1 \no sistema será fechado!")
        .arg(QLatin1String(fabricante::EmailSuporte));
}

QString TDM::textoArquivoEstranho(const QString &arquivo)
{
    return QStringLiteral("O arquivo\n\"%1\"\nnão contém um banco de dados do Controle de Cheques KEVA (está vazio ou tem outro "
                          "conteúdo) e não foi alterado.\nRestaure uma cópia de segurança ou entre em contato com o desenvolvedor,\n"
                          "email: %2\no sistema será fechado!")
        .arg(QDir::toNativeSeparators(arquivo), QLatin1String(fabricante::EmailSuporte));
}

QString TDM::textoServidorEstranho(const QString &conexao)
{
    return QStringLiteral("O banco de dados no servidor\n\"%1\"\nnão contém um banco de dados do Controle de Cheques KEVA (tem "
                          "outro conteúdo) e não foi alterado.\nConfira a conexão ou entre em contato com o desenvolvedor,\n"
                          "email: %2\no sistema será fechado!")
        .arg(conexao, QLatin1String(fabricante::EmailSuporte));
}

QString TDM::textoSemGravacao(const QString &caminho)
{
    return QStringLiteral("O sistema não consegue gravar em\n\"%1\"\n(falta permissão de gravação para este usuário, ou o disco "
                          "é somente leitura).\nNada poderia ser salvo: peça ao responsável pelo computador permissão de gravação "
                          "nessa pasta.\no sistema será fechado!")
        .arg(QDir::toNativeSeparators(caminho));
}

QString TDM::caminhoSemGravacao() const
{
    // The rollback journal and the ini file's temporary copy are created in
    // the folder itself, so the folder must take a new file.
    {
        // The XXXXXX part is replaced by a unique suffix. The inner braces make the probe file be
        // removed before the existing files are tried.
        QTemporaryFile teste(pasta_ + QStringLiteral(".keva-gravacao-XXXXXX"));
        // A folder failure is reported without its trailing '/'.
        if (!teste.open() || teste.write("k", 1) != 1 || !teste.flush()) return QDir::cleanPath(pasta_);
    }
    // Before DataModuleCreate, both names are empty and skipped; a file not yet created is skipped
    // as well.
    for (const QString &arquivo : {NomeArquivoBd, ini_ ? ini_->caminho() : QString()}) {
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) continue;
        QFile f(arquivo);
        // ExistingOnly keeps the probe from creating a missing file, and ReadWrite without
        // Truncate leaves the contents intact.
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return arquivo;
    }
    return {};
}

bool TDM::DataModuleCreate()
{
    // Every right is granted again at each start-up, before any user logs in.
    CLII_USU = CLIA_USU = CLID_USU = true;
    CHEI_USU = CHEA_USU = CHED_USU = true;
    ini_ = std::make_unique<ArqIni>(pasta_ + QStringLiteral("ArqIni.ini"));
    NomeArquivoBd = pasta_ + QStringLiteral("Cheques.her");
    // A server named in the ini file ([Servidor] Conexao, never a password)
    // when neither --server nor the environment gave one.
    lerConexaoServidorDoIni(ini_->caminho());
    const bool servidor = !conexaoServidor().isEmpty();
    VerificarSomenteLeitura(pasta_);
    VerificarSomenteLeitura(ini_->caminho());
    // With a server, the local database file is neither checked nor required.
    if (!servidor) VerificarSomenteLeitura(NomeArquivoBd);
    if (!servidor && !QFileInfo::exists(NomeArquivoBd)) {
        if (interface_.aviso) interface_.aviso(textoBancoAusente(), QStringLiteral("ChequeKEVA"));
        if (interface_.abrirUrl) {
            QUrl mail(QStringLiteral("mailto:") + QLatin1String(fabricante::EmailSuporte));
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Cheques KEVA"));
            q.addQueryItem(QStringLiteral("body"), QStringLiteral("Erro, não encontrou Banco de Dados."));
            mail.setQuery(q);
            interface_.abrirUrl(mail);
        }
        return false;
    }
    const QString semGravacao = caminhoSemGravacao();
    if (!semGravacao.isEmpty()) {
        if (interface_.aviso) interface_.aviso(textoSemGravacao(semGravacao), QStringLiteral("Controle de Cheques KEVA"));
        return false;
    }
    // Closing first means the connection always reflects the current NomeArquivoBd and password,
    // even when this method runs a second time.
    fecharConexao();
    bd();
    // Nothing is written before this: a file that is not ours stays as it is.
    for (const char *tabela : {"Cliente", "Cheque", "Config"}) {
        // The first missing table closes the connection, so a foreign file is not kept open while
        // the user reads the warning.
        if (bd_->existeTabela(QLatin1String(tabela))) continue;
        fecharConexao();
        if (interface_.aviso)
            interface_.aviso(servidor ? textoServidorEstranho(conexaoServidor()) : textoArquivoEstranho(NomeArquivoBd),
                             QStringLiteral("Controle de Cheques KEVA"));
        return false;
    }
    try {
        AtualizarVariaveisJuro();
    } catch (const std::exception &) {
        // an older Config may lack later columns: the rest keep their defaults
    }
    return true;
}

BancoDados &TDM::bd()
{
    // bd_ is null after fecharConexao, and the next call opens the connection again. If abrir
    // throws, bd_ stays null and a later call tries again.
    if (!bd_) bd_ = BancoDados::abrir(NomeArquivoBd, senhaBancoDados());
    return *bd_;
}

void TDM::fecharConexao() { bd_.reset(); }

Linhas TDM::QrConfig()
{
    return bd().consultar(QStringLiteral("Select * from Config"));
}

void TDM::AtualizarVariaveisJuro()
{
    const Linhas c = QrConfig();
    // DataModuleCreate catches this, so the variables keep their defaults.
    if (c.vazia()) throw ErroBanco(QStringLiteral("A tabela Config não tem a linha de configuração"));
    // In the stated order: a missing column stops here, and what was read
    // before it stays read.
    auto campo = [&](const char *nome) -> const Valor & { return c.valor(0, QLatin1String(nome)); };
    CadastroDe = campo("textCliente").texto().trimmed();
    CampoJuro = campo("CampoJuro").texto().trimmed();
    PercJuroMensal = campo("PercJuroMes").dinheiro();
    PercMulta = campo("PercMulta").dinheiro();
    // Only the exact value 1 turns the option on; 2, 0 or null leave it off.
    UsarCobranca = campo("UsarCobranca").inteiro() == 1;
    UsarLimite = campo("UsarLimite").inteiro() == 1;
    // The stored value is read as Money, and its raw count is divided by Money::Scale. Integer
    // division drops the fraction, so raw 25000 at a scale of 10000 gives 2.
    JuroOperador = int(campo("JuroOperador").dinheiro().raw() / Money::Scale);
    ValorTaxa = campo("ValorTaxa").dinheiro();
    UsuarioPodeAlterarJuro = int(campo("UsuarioPodeAlterarJuro").inteiro());
}

bool TDM::CaixaFechado()
{
    // DateValue compares only the date part of DATA with today. The comparison below ignores case.
    const Linhas l = bd().consultar(QStringLiteral(" select FECHADO from CAIXA WHERE DateValue(DATA) = :DT "),
                                    {{QStringLiteral("DT"), hoje()}});
    // A day with no CAIXA row counts as open; only the first row is read.
    if (l.vazia()) return false;
    return l.valor(0, 0).texto().toUpper() == QLatin1String("SIM");
}

int TDM::getCodOperacaoLOG()
{
    const Valor ultimo = bd().escalar(QStringLiteral(" select max(COD_OPERACAO) as ultimo from LogCheque "));
    // An empty LogCheque gives a null max, so numbering starts at 1; otherwise the result is the
    // highest number plus one.
    return ultimo.ehNulo() ? 1 : int(ultimo.inteiro()) + 1;
}

QString TDM::SoNumero(const QString &texto)
{
    // Only '.', '-', '/' and spaces are removed: "123.456.789-01" becomes "12345678901", while
    // letters and other symbols stay.
    QString r = texto;
    r.remove(u'.');
    r.remove(u'-');
    r.remove(u'/');
    r.remove(u' ');
    return r;
}

void TDM::VerificarSomenteLeitura(const QString &caminho)
{
    const QFileInfo fi(caminho);
    // A path that does not exist yet passes silently.
    if (!fi.exists()) return;
    // The read-only attribute is the owner's missing write permission.
    if (!(QFile::permissions(caminho) & QFileDevice::WriteOwner))
        QFile::setPermissions(caminho, QFile::permissions(caminho) | QFileDevice::WriteOwner);
    if (QFile::permissions(caminho) & QFileDevice::WriteOwner) return;
    if (interface_.aviso)
        interface_.aviso(QStringLiteral(" Para o sistema funcionar corretamente \n o arquivo/diretório \"%1\"\n não pode ser somente leitura")
                             .arg(QDir::toNativeSeparators(caminho)),
                         QStringLiteral("Controle de Cheques KEVA"));
}

bool TDM::DownloadFile(const QUrl &origem, const QString &destino)
{
    // An invalid URL fails without touching the network.
    if (!origem.isValid()) return false;
    // The nested event loop makes the call block its caller, while the loop still delivers other
    // events, such as screen updates, during the wait.
    QNetworkAccessManager rede;
    QNetworkRequest pedido(origem);
    // Redirects are followed, except those from HTTPS to HTTP.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *resposta = rede.get(pedido);
    QEventLoop laco;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
    QObject::connect(&limite, &QTimer::timeout, &laco, &QEventLoop::quit);
    // 120000 ms is two minutes for the whole transfer, not a limit for each stretch without data.
    limite.start(120000);
    laco.exec();
    // An unfinished reply here means the timer fired first.
    if (!resposta->isFinished()) {
        resposta->abort();
        resposta->deleteLater();
        return false;
    }
    const bool ok = resposta->error() == QNetworkReply::NoError;
    // The whole body is held in memory before anything is written.
    const QByteArray dados = ok ? resposta->readAll() : QByteArray();
    resposta->deleteLater();
    if (!ok) return false;
    // QSaveFile writes to a temporary file and renames it only on commit. A failed write or a
    // cancel leaves any earlier destino untouched.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(dados) != dados.size()) { f.cancelWriting(); return false; }
    return f.commit();
}

} // namespace keva
