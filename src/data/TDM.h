#pragma once

#include "common/values/Money.h"
#include "data/ArqIni.h"
#include "data/BancoDados.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace keva {

// The data module: the one connection, the ini file, the configuration
// variables loaded from Config, the logged-in user and his rights, and the
// routines several screens share. Created before any window.
class TDM {
public:
    // What the data module needs from the desktop (set by the application;
    // tests record the calls).
    struct Interface {
        std::function<void(const QString &texto, const QString &titulo)> aviso;   // warning box, OK
        std::function<bool(const QUrl &)> abrirUrl;                              // mail links, documents
    };

    explicit TDM(QString pastaAplicacao, Interface interface = {});
    ~TDM();

    // Start-up of the data module. False when the database file is missing,
    // is not this system's database, or the installation cannot be written
    // by this process: the user has been told and the application must end.
    bool DataModuleCreate();

    // --- variables (public state) ---
    QString NomeArquivoBd;
    QString CodUsu;
    QString NomeVendedor;
    QString CadastroDe;
    QString CampoJuro;
    Money PercJuroMensal;
    Money PercMulta;
    bool UsarCobranca = false;
    bool UsarLimite = false;
    int JuroOperador = 0;
    int UsuarioPodeAlterarJuro = 0;
    Money ValorTaxa;
    bool CLII_USU = true, CLIA_USU = true, CLID_USU = true;
    bool CHEI_USU = true, CHEA_USU = true, CHED_USU = true;

    // --- the shared objects ---
    const QString &pastaAplicacao() const { return pasta_; }
    ArqIni &ini() { return *ini_; }
    // The connection, opened again when it was closed.
    BancoDados &bd();
    bool conectado() const { return bool(bd_); }
    void fecharConexao();
    // QrConfig: the single Config row, read again.
    Linhas QrConfig();

    // --- routines ---
    void AtualizarVariaveisJuro();
    bool CaixaFechado();
    // The next operation number of the cheque log. Call it inside the write
    // transaction that writes the log rows, so that two workstations never
    // take the same number.
    int getCodOperacaoLOG();
    static QString SoNumero(const QString &texto);
    void VerificarSomenteLeitura(const QString &caminho);
    // Downloads a URL to a file; false on any failure (nothing half-written).
    bool DownloadFile(const QUrl &origem, const QString &destino);

    // The text of the missing-database warning.
    static QString textoBancoAusente();
    // A file that does not hold this system's base tables (empty after an
    // interrupted copy, or another program's database).
    static QString textoArquivoEstranho(const QString &arquivo);
    // The same of a database on the server (another program's tables).
    static QString textoServidorEstranho(const QString &conexao);
    // A folder or file this process cannot really write.
    static QString textoSemGravacao(const QString &caminho);
    // The first of the application folder, the database file and the ini
    // file that this process cannot write (tried, not read from the
    // permission bits); empty when all can be written.
    QString caminhoSemGravacao() const;

private:
    QString pasta_;
    Interface interface_;
    std::unique_ptr<ArqIni> ini_;
    std::unique_ptr<BancoDados> bd_;
};

// The data module of the running application (set by main, and by tests).
TDM &DM();
void definirDM(TDM *dm);

} // namespace keva
