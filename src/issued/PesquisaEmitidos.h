#pragma once

#include "cheques/PesquisaCheque.h"
#include "common/values/Money.h"
#include "data/BancoDados.h"

#include <QDate>
#include <QString>

namespace keva {

class ArqIni;

// The issued-cheque search and report, without widgets: filters as the
// screens hold them, the statements they make (every typed value bound)
// and their titles.
namespace emitidos {

enum class OrdemPesquisa { Conta, Vencimento };

struct FiltroPesquisa {
    QString numero;                   // "Cheque Nº": equal (digits only)
    Money valor;                      // equal, when above 0
    pesquisa::Periodo vencimento, emissao, pago;
    qint64 conta = 0;                 // 0: "Todas"
    QString nomeConta;                // as the list shows it (title only)
    QString destino;                  // contains
    int codSituacao = 0;
    QString nomeSituacao;
    qint64 codDestinatario = 0;
    QString nomeDestinatario;
    OrdemPesquisa ordem = OrdemPesquisa::Vencimento;
};

struct ConsultaPesquisa {
    QString sql;        // ChequeEmi.*, NumeroCheque (six digits), DESC_SIT, CONTA_CON, NomeFor
    Parametros parametros;
    QString titulo;     // "Relação de Cheques" and each filter's fragment
};

// hoje: what an unreadable date counts as. The number is taken when it is
// digits only (the field accepts nothing else); any other text finds nothing.
ConsultaPesquisa montarPesquisa(const FiltroPesquisa &f, QDate hoje);

// "Ordenar por": the captions, in the order of OrdemPesquisa.
QStringList opcoesOrdemPesquisa();

// Only the clients that have issued cheques, by name ("Destinatário").
Linhas destinatarios(BancoDados &bd);

// Remembered choices, ini section [PesquisaEmitidos]: the situation
// (written after each search) and the recipient (read only).
inline const QString SecaoPesquisa = QStringLiteral("PesquisaEmitidos");
struct EscolhasPesquisa {
    int situacao = 0;
    qint64 destinatario = 0;
};
EscolhasPesquisa lerEscolhas(const ArqIni &ini);
// Throws ErroArqIni.
void gravarSituacao(ArqIni &ini, int situacao);

// --- report ---

enum class OrdemRelatorio { Numero, Vencimento };

struct FiltroRelatorio {
    qint64 conta = 0;                 // 0: every account
    int codSituacao = 0;              // 0: every situation
    bool porVencimento = false;       // "Separa por Data de Vencimento"
    QDate de, ate;                    // both ends included
    OrdemRelatorio ordem = OrdemRelatorio::Numero;
};

struct ConsultaRelatorio {
    QString sql;   // Cheque, Destino, Emissao, Vencimento, Valor, Situacao, DescConta, NOMEC_CON,
                   // NOMEBAN_CON, AGENCIA_CON, CONTA_CON, COD_CON; by account, then the chosen order
    Parametros parametros;
    QString titulo;
};
ConsultaRelatorio montarRelatorio(const FiltroRelatorio &f);

} // namespace emitidos
} // namespace keva
