#include "data/schema/AtualizacaoBd.h"

#include "data/ArqIni.h"
#include "data/BancoDados.h"
#include "data/schema/Indices.h"

namespace keva::schema {

namespace {

const QString SecaoConfig = QStringLiteral("Config");
const QString ChaveVersao = QStringLiteral("Atualizacao");

// A structural statement that failed for a reason other than the shape of
// the database: the step must not be passed over as if it were done.
struct Interrupcao {
    QString mensagem;
};

// Runs a step's structural statements, each with its own trap. False when
// any failed (the table or column is normally there already).
bool executarEstrutura(BancoDados &bd, const Passo &passo)
{
    bool ok = true;
    for (const QString &s : passo.estrutura) {
        try {
            bd.executar(s);
        } catch (const ErroBanco &e) {
            // Another workstation holding the file says nothing about the
            // schema: stop, and the next start tries again.
            if (e.ocupado()) throw Interrupcao{e.mensagem()};
            ok = false;
        } catch (const std::exception &) {
            ok = false;
        }
    }
    return ok;
}

// The follow-up actions, in the step's order. Consecutive statements are
// written together, so a failure leaves none of them half done.
void executarAcoes(BancoDados &bd, ArqIni &ini, const Passo &passo, const GanchosAtualizacao &g)
{
    const auto &acoes = passo.acoes;
    for (size_t i = 0; i < acoes.size();) {
        const Acao &a = acoes[i];
        switch (a.tipo) {
        case Acao::Tipo::Versao:
            ini.escreverInteiro(SecaoConfig, ChaveVersao, passo.numero);
            ++i;
            break;
        case Acao::Tipo::RecarregarConfig:
            if (g.recarregarConfig) g.recarregarConfig(passo.numero);
            ++i;
            break;
        case Acao::Tipo::Sql:
        case Acao::Tipo::SqlComOperador: {
            Transacao tr(bd);
            for (; i < acoes.size() && (acoes[i].tipo == Acao::Tipo::Sql || acoes[i].tipo == Acao::Tipo::SqlComOperador); ++i) {
                Parametros p;
                if (acoes[i].tipo == Acao::Tipo::SqlComOperador)
                    p.set(QStringLiteral("Operador"), g.juroOperador ? g.juroOperador() : 0);
                bd.executar(acoes[i].sql, p);
            }
            tr.confirmar();
            break;
        }
        }
    }
}

} // namespace

ResultadoAtualizacao executarPassos(BancoDados &bd, ArqIni &ini, int versao, const GanchosAtualizacao &ganchos, int ultimo)
{
    ResultadoAtualizacao r;
    r.versaoInicial = versao;
    auto interromper = [&](int passo, const QString &mensagem) {
        r.interrompido = true;
        r.passoInterrompido = passo;
        r.erro = mensagem;
        if (ganchos.mostrarErro) ganchos.mostrarErro(mensagem);
    };
    for (const Passo &passo : passos()) {
        if (passo.numero > ultimo) break;
        if (versao >= passo.numero) continue;
        try {
            if (!executarEstrutura(bd, passo)) continue;
            r.aplicados.push_back(passo.numero);
            executarAcoes(bd, ini, passo, ganchos);
        } catch (const Interrupcao &e) {
            interromper(passo.numero, e.mensagem);
            break;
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

ResultadoAtualizacao AtualizarBd(BancoDados &bd, ArqIni &ini, bool Forcar, const GanchosAtualizacao &ganchos)
{
    const int versao = Forcar ? 0 : ini.lerInteiro(SecaoConfig, ChaveVersao, 0);
    ResultadoAtualizacao r = executarPassos(bd, ini, versao, ganchos);
    // Indexes only make the screens fast: a failure is shown, the run goes
    // on. After a stopped run the next start tries both again.
    if (!r.interrompido) {
        try {
            garantirIndices(bd);
        } catch (const ErroBanco &e) {
            if (ganchos.mostrarErro) ganchos.mostrarErro(e.mensagem());
        }
    }
    return r;
}

} // namespace keva::schema
