/*
 * Produces a list of every client, sorted by name, either as a printed preview or as a
 * spreadsheet. The report layout is built once in the constructor, and only the title lines change
 * per preview. Each button reads the rows again, and an empty table shows the not-found message.
 * Database errors end as a message box.
 */
#include "reports/TFrRelClientes.h"

#include "common/report/FonteLinhas.h"
#include "common/report/GerarXLS.h"
#include "common/ui/Dialogos.h"
#include "common/ui/NavegacaoTeclado.h"
#include "data/TDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace keva {

using namespace report;

TFrRelClientes::TFrRelClientes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrRelClientes"));
    setWindowTitle(QStringLiteral("Relatório de Clientes"));
    auto *l = new QVBoxLayout(this);
    auto *texto = new QLabel(QStringLiteral("Lista de todos os clientes cadastrados, com os telefones e o e-mail."));
    texto->setWordWrap(true);
    l->addWidget(texto);
    auto *botoes = new QHBoxLayout;
    BuGeral = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("&Geral"));
    BuExcel = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Excel"));
    BuFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"));
    botoes->addWidget(BuGeral);
    botoes->addWidget(BuExcel);
    botoes->addStretch();
    botoes->addWidget(BuFechar);
    l->addLayout(botoes);
    connect(BuGeral, &QPushButton::clicked, this, &TFrRelClientes::BuGeralClick);
    connect(BuExcel, &QPushButton::clicked, this, &TFrRelClientes::BuExcelClick);
    connect(BuFechar, &QPushButton::clicked, this, &TFrRelClientes::BuFecharClick);
    NavegacaoTeclado::instalar(this);

    // The layout is set up once here; BuGeralClick only replaces the title lines.
    relatorio_.setDocumentName(QStringLiteral("Relatório de Clientes"));
    relatorio_.setOrientation(QPageLayout::Portrait);
    // The Fone column has no field name of its own; its text comes from the computed cell placed
    // at column index 2.
    relatorio_.setColumns({Column(QStringLiteral("Cod"), QStringLiteral("Codigo"), 2, Align::Right, QStringLiteral("#,0;-#,0")),
                           Column(QStringLiteral("Nome"), QStringLiteral("Nome"), 12).wrapped(),
                           Column(QStringLiteral("Fone"), QString(), 10), Column(QStringLiteral("EMail"), QStringLiteral("EMail"), 9).wrapped()});
    // Four phone fields are merged into that one cell through fones.
    relatorio_.detail().add(Cell::computed([](const Context &c) {
                                return fones(c.value(QStringLiteral("Residencial")).toString(), c.value(QStringLiteral("Fone")).toString(),
                                             c.value(QStringLiteral("celular")).toString(), c.value(QStringLiteral("telefone")).toString());
                            }).at(2).wrapped());
    relatorio_.summary().add(Cell::label(QStringLiteral("Nº de Clientes:")).at(0, 2).right().strong());
    // A count in the summary, under the Fone column.
    relatorio_.summary().add(Cell::count().at(2).strong());
    ConfiguraRelatorio(relatorio_);
}

// Keeps the trimmed non-blank values in the order residencial, fone, celular, telefone. For
// example, "", " 3333 ", "9999" and "" give "3333 / 9999"; all blank gives an empty string.
QString TFrRelClientes::fones(const QString &residencial, const QString &fone, const QString &celular, const QString &telefone)
{
    QStringList partes;
    for (const QString &f : {residencial, fone, celular, telefone})
        if (!f.trimmed().isEmpty()) partes << f.trimmed();
    return partes.join(QStringLiteral(" / "));
}

// The aliases are the names the columns and the computed cell read, and RTrim drops trailing
// spaces. Columns the report does not print still arrive with every row.
Linhas TFrRelClientes::consultar()
{
    return DM().bd().consultar(QStringLiteral(
        "SELECT COD_CLI as Codigo, RTrim(NOME) as Nome, RTrim(fonepro) as Fone, RTrim(celular) as celular, RTrim(Residencial) as Residencial, "
        "RTrim(telefone) as telefone, RTrim(Contato) as Contato, RTrim(TrabalhoEmpresa) as TrabalhoEmpresa, RTrim(EMAIL) as EMail, "
        "RTrim(site) as site, RTrim(endereco) as endereco, RTrim(Bairro) as Bairro, RTrim(cidade) as cidade, RTrim(Ref1Nome) as Ref1Nome, "
        "RTrim(Ref1Fone) as Ref1Fone, RTrim(Ref2Nome) as Ref2Nome, RTrim(Ref2Fone) as Ref2Fone, RTrim(Ref3Nome) as Ref3Nome, "
        "RTrim(Ref3Fone) as Ref3Fone FROM CLIENTE ORDER BY NOME"));
}

void TFrRelClientes::BuGeralClick()
{
    try {
        const Linhas l = consultar();
        if (l.vazia()) {
            MsgNaoEncontrou();
            return;
        }
        const Linhas config = DM().QrConfig();
        // Without a configuration row the second title line is left empty.
        const QString empresa = config.vazia() ? QString() : config.valor(0, QStringLiteral("nome")).texto().trimmed();
        relatorio_.setTitleLines({QStringLiteral("Relatório de Clientes"), empresa});
        relatorio_.preview(FonteLinhas(l), this);
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrRelClientes::BuExcelClick()
{
    try {
        const Linhas l = consultar();
        if (l.vazia()) {
            MsgNaoEncontrou();
            return;
        }
        // The spreadsheet takes the rows without the title lines the preview sets.
        GerarXLS(FonteLinhas(l), QStringLiteral("Clientes"));
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
}

void TFrRelClientes::BuFecharClick() { close(); }

} // namespace keva
