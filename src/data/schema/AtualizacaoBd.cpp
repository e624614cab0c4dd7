#include "data/schema/AtualizacaoBd.h"

#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/schema/Indices.h"

#include <algorithm>

namespace keva::schema {

namespace {

const QString SecaoConfig = QStringLiteral("Config");
const QString ChaveVersao = QStringLiteral("Atualizacao");

bool recarrega(const Passo &passo)
{
    for (const Acao &a : passo.acoes)
        if (a.tipo == Acao::Tipo::RecarregarConfig) return true;
    return false;
}

// One step as a unit: its structure, its follow-ups and its number in the
// file commit together, so a crash or a failure anywhere leaves the step
// either whole or not begun. False when the step is passed over because
// what it creates is already there; any other failure is thrown.
bool executarPasso(BancoDados &bd, const Passo &passo, const GanchosAtualizacao &g)
{
    Transacao tr(bd);
    bool feito = true;
    for (const QString &s : passo.estrutura) {
        try {
            bd.executar(s);
        } catch (const ErroBanco &e) {
            if (!e.jaExiste()) throw;
            feito = false;
        }
    }
    if (!feito) {
        // what did succeed stays (each statement has its own trap)
        tr.confirmar();
        return false;
    }
    for (const Acao &a : passo.acoes) {
        switch (a.tipo) {
        case Acao::Tipo::Sql:
            bd.executar(a.sql);
            break;
        case Acao::Tipo::SqlComOperador:
            bd.executar(a.sql, {{QStringLiteral("Operador"), g.juroOperador ? g.juroOperador() : 0}});
            break;
        case Acao::Tipo::Versao:
        case Acao::Tipo::RecarregarConfig:
            // the number goes in with the step; the data module reloads
            // once the step is committed
            break;
        }
    }
    bd.gravarVersaoEsquema(passo.numero);
    tr.confirmar();
    return true;
}

QString textoParada(int passo, const QString &motivo)
{
    return QStringLiteral("A atualização do banco de dados parou no passo %1; ela será retomada na próxima abertura do sistema.\n%2")
        .arg(passo)
        .arg(motivo);
}

} // namespace

ResultadoAtualizacao executarPassos(BancoDados &bd, ArqIni &ini, int versao, const GanchosAtualizacao &ganchos, int ultimo)
{
    ResultadoAtualizacao r;
    r.versaoInicial = versao;
    auto interromper = [&](int passo, const QString &motivo) {
        r.interrompido = true;
        r.passoInterrompido = passo;
        r.erro = textoParada(passo, motivo);
        if (ganchos.mostrarErro) ganchos.mostrarErro(r.erro);
    };
    for (const Passo &passo : passos()) {
        if (passo.numero > ultimo) break;
        if (versao >= passo.numero) continue;
        try {
            if (!executarPasso(bd, passo, ganchos)) continue;
            r.aplicados.push_back(passo.numero);
            // the ini file follows the file's own number, for the
            // installations and tools that read it
            ini.escreverInteiro(SecaoConfig, ChaveVersao, passo.numero);
            if (recarrega(passo) && ganchos.recarregarConfig) ganchos.recarregarConfig(passo.numero);
        } catch (const ErroBanco &e) {
            interromper(passo.numero, e.mensagem());
            break;
        } catch (const std::exception &e) {
            interromper(passo.numero, QString::fromUtf8(e.what()));
            break;
        }
    }
    return r;
}

namespace {

// Indexes only make the screens fast: a failure is shown, the run goes on.
// After a stopped run the next start tries both again.
ResultadoAtualizacao comIndices(BancoDados &bd, ResultadoAtualizacao r, const GanchosAtualizacao &ganchos)
{
    if (r.interrompido)
        return r;
    try {
        garantirIndices(bd);
    } catch (const ErroBanco &e) {
        if (ganchos.mostrarErro) ganchos.mostrarErro(e.mensagem());
    }
    return r;
}

} // namespace

ResultadoAtualizacao AtualizarBd(BancoDados &bd, ArqIni &ini, bool Forcar, const GanchosAtualizacao &ganchos)
{
    int versaoArquivo = 0;
    try {
        versaoArquivo = bd.versaoEsquema();
    } catch (const ErroBanco &e) {
        ResultadoAtualizacao r;
        r.interrompido = true;
        r.erro = textoParada(0, e.mensagem());
        if (ganchos.mostrarErro) ganchos.mostrarErro(r.erro);
        return r;
    }
    const int versaoIni = ini.lerInteiro(SecaoConfig, ChaveVersao, 0);
    // The file's own number wins: it is committed with each step, while
    // the ini file is written after it (and other installations sharing
    // the file keep ini files of their own). Files of older installations
    // record none, and then the ini file is trusted.
    const int versao = Forcar ? 0 : (versaoArquivo > 0 ? versaoArquivo : versaoIni);
    ResultadoAtualizacao r = executarPassos(bd, ini, versao, ganchos);
    if (r.interrompido) return r;
    // A run that was not stopped went through every step: each was applied
    // or passed over because its structure is there. So the file is at the
    // last step even when that one was passed over (a column already
    // added, after a restore): recording less would try it at every start.
    const int final = std::max(versao, UltimoPasso);
    try {
        // an applied step recorded its number already; a file of an older
        // installation that had nothing to apply, or whose last steps were
        // passed over, records it here
        if (bd.versaoEsquema() < final) {
            Transacao tr(bd);
            bd.gravarVersaoEsquema(final);
            tr.confirmar();
        }
        if (ini.lerInteiro(SecaoConfig, ChaveVersao, 0) != final) ini.escreverInteiro(SecaoConfig, ChaveVersao, final);
    } catch (const std::exception &e) {
        const auto *banco = dynamic_cast<const ErroBanco *>(&e);
        r.interrompido = true;
        r.passoInterrompido = final;
        r.erro = QStringLiteral("Não foi possível registrar a versão %1 do banco de dados.\n%2")
                     .arg(final)
                     .arg(banco ? banco->mensagem() : QString::fromUtf8(e.what()));
        if (ganchos.mostrarErro) ganchos.mostrarErro(r.erro);
    }
    return comIndices(bd, r, ganchos);
}

} // namespace keva::schema
