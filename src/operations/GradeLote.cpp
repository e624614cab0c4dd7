#include "operations/GradeLote.h"

#include "common/ui/Grade.h"
#include "operations/ModeloTabela.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace keva::gradelote {

namespace {

QVariant celula(const deposito::LinhaDeposito &l, int coluna)
{
    switch (coluna) {
    case 0: return l.vencimento.isValid() ? QVariant(l.vencimento) : QVariant();
    case 1: return QVariant::fromValue(l.valor);
    case 2: return l.cheque;
    case 3: return l.banco;
    case 4: return l.agencia;
    case 5: return l.conta;
    case 6: return l.nomeCorrentista;
    case 7: return l.descSit;
    case 8: return l.emissao.isValid() ? QVariant(l.emissao) : QVariant();
    case 9: return l.destino;
    }
    return {};
}

const QStringList Titulos{QStringLiteral("Vencimento"), QStringLiteral("Valor"),    QStringLiteral("Cheque"),
                          QStringLiteral("Banco"),      QStringLiteral("Agência"),  QStringLiteral("Conta"),
                          QStringLiteral("Correntista"), QStringLiteral("Situação"), QStringLiteral("Emissão"),
                          QStringLiteral("Destino")};

} // namespace

ModeloTabela *criarModelo(const deposito::Lista &lista, QObject *pai)
{
    return new ModeloTabela(Titulos, [&lista] { return int(lista.size()); },
                            [&lista](int l, int c) { return celula(lista[size_t(l)], c); }, pai);
}

void configurar(QTableView *g, ModeloTabela *m)
{
    g->setModel(m);
    g->setItemDelegate(new DelegadoZebrado(g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    manterTitulosInteiros(g->horizontalHeader());
    g->setColumnWidth(0, 90);
    g->setColumnWidth(1, 100);
    g->setColumnWidth(2, 70);
    g->setColumnWidth(3, 60);
    g->setColumnWidth(4, 70);
    g->setColumnWidth(5, 100);
    g->setColumnWidth(6, 200);
    g->setColumnWidth(7, 110);
    g->setColumnWidth(8, 90);
}

void selecionar(QTableView *grade, int linha)
{
    const int n = grade->model()->rowCount();
    if (n == 0)
        return;
    linha = qBound(0, linha, n - 1);
    grade->setCurrentIndex(grade->model()->index(linha, 0));
}

int mover(deposito::Lista &de, deposito::Lista &para, QTableView *grade)
{
    if (de.empty())
        return -1;
    const int linha = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
    if (linha < 0 || linha >= int(de.size()))
        return -1;
    deposito::LinhaDeposito l = std::move(de[size_t(linha)]);
    de.erase(de.begin() + linha);
    return deposito::inserirOrdenado(para, std::move(l));
}

void preencherSituacoes(BancoDados &bd, QComboBox *cb, bool todas, int escolher)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_SIT, DESC_SIT FROM SitCheque ORDER BY DESC_SIT"));
    cb->clear();
    if (todas)
        cb->addItem(QStringLiteral("Todas"), 0);
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto(), int(l.valor(i, 0).inteiro()));
    const int achado = cb->findData(escolher);
    cb->setCurrentIndex(achado >= 0 ? achado : 0);
}

void preencherOrigens(BancoDados &bd, QComboBox *cb)
{
    const Linhas l = bd.consultar(QStringLiteral("SELECT COD_ORI, DESC_ORI FROM Origem ORDER BY DESC_ORI"));
    cb->clear();
    cb->addItem(QStringLiteral("Todas"), 0);
    for (int i = 0; i < l.quantidade(); ++i)
        cb->addItem(l.valor(i, 1).texto(), int(l.valor(i, 0).inteiro()));
    cb->setCurrentIndex(0);
}

} // namespace keva::gradelote
