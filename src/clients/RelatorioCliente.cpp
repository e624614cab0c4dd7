/*
 * Lays out the one-page "Informações do Cliente" report: page settings, a two-line title built
 * from the client's name, a detail band of label/field cells bound by column name, and a footer.
 * The helpers par and largo place a bold label and a field on one numbered line of the band, and
 * the field values come from the source passed to preview later. The counter l sets the lines. A
 * call with l leaves the line open for a right-hand pair, l++ moves to the next line, and a bare
 * ++l leaves an empty line between groups.
 */
#include "clients/RelatorioCliente.h"

namespace keva {

using report::Cell;

namespace {

// Two label/value pairs a line (millimetres from the left margin, on a page
// 197 mm wide inside the margins); a wide value takes the rest of the line.
constexpr double larguraRotulo = 52, inicioB = 115, larguraRotuloB = 30;

void par(report::Band &b, int linha, int lado, const QString &rotulo, const QString &campo,
         const QString &mascara = {})
{
    // The left pair starts at 0 mm with a 52 mm label, the right pair at 115 mm with a 30 mm
    // label. Example: the left field starts at 52 mm and is 115 - 52 - 2 = 61 mm wide, ending 2 mm
    // before the right label. The right field starts at 145 mm with width 0, so it takes the rest
    // of the line.
    const double x = lado == 0 ? 0 : inicioB;
    const double wRotulo = lado == 0 ? larguraRotulo : larguraRotuloB;
    // Each label is 1 mm narrower than its slot, which keeps a gap before its value.
    b.add(Cell::label(rotulo).atMm(x, wRotulo - 1).onLine(linha).strong());
    b.add(Cell::field(campo, mascara).atMm(x + wRotulo, lado == 0 ? inicioB - wRotulo - 2 : 0).onLine(linha));
}

void largo(report::Band &b, int linha, const QString &rotulo, const QString &campo)
{
    b.add(Cell::label(rotulo).atMm(0, larguraRotulo - 1).onLine(linha).strong());
    // The value starts at 52 mm, takes the rest of the line and is marked wrapped, for long
    // addresses, e-mails and remarks.
    b.add(Cell::field(campo).atMm(larguraRotulo, 0).onLine(linha).wrapped());
}

} // namespace

void montarRelatorioCliente(report::Report &r, const Linhas &cliente)
{
    r.setDocumentName(QStringLiteral("Informações do Cliente"));
    r.setOrientation(QPageLayout::Portrait);
    r.setMarginsMm(6.35);
    r.setFontSize(10);
    // An empty Linhas gives an empty second title line instead of reading row 0.
    const QString nome = cliente.vazia() ? QString() : cliente.valor(0, QStringLiteral("nome")).texto().trimmed();
    r.setTitleLines({QStringLiteral("Informações do Cliente"), nome});

    report::Band &d = r.detail();
    d.spaceBeforeMm = 4;
    int l = 0;
    par(d, l, 0, QStringLiteral("Código:"), QStringLiteral("COD_CLI"));
    par(d, l++, 1, QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CLI"));
    par(d, l++, 0, QStringLiteral("Conta Bancária Desde:"), QStringLiteral("ContaDesde"));
    par(d, l, 0, QStringLiteral("Telefone:"), QStringLiteral("telefone"));
    par(d, l++, 1, QStringLiteral("Residencial:"), QStringLiteral("Residencial"));
    par(d, l++, 0, QStringLiteral("Celular:"), QStringLiteral("celular"));
    largo(d, l++, QStringLiteral("Endereço:"), QStringLiteral("endereco"));
    par(d, l, 0, QStringLiteral("Bairro:"), QStringLiteral("Bairro"));
    par(d, l++, 1, QStringLiteral("CEP:"), QStringLiteral("CEP"));
    par(d, l, 0, QStringLiteral("Cidade:"), QStringLiteral("cidade"));
    par(d, l++, 1, QStringLiteral("UF:"), QStringLiteral("UF"));
    largo(d, l++, QStringLiteral("E-mail:"), QStringLiteral("email"));
    largo(d, l++, QStringLiteral("Site:"), QStringLiteral("site"));
    largo(d, l++, QStringLiteral("Contato:"), QStringLiteral("Contato"));
    // An empty line separates the contact data from the spouse group; the same is done before the
    // work, references and remarks groups.
    ++l;
    par(d, l, 0, QStringLiteral("Cônjuge:"), QStringLiteral("Conjuge"));
    par(d, l++, 1, QStringLiteral("Telefone:"), QStringLiteral("ConjugeFone"));
    largo(d, l++, QStringLiteral("Trabalho:"), QStringLiteral("ConjugeTrabalho"));
    ++l;
    par(d, l, 0, QStringLiteral("Empresa:"), QStringLiteral("TrabalhoEmpresa"));
    par(d, l++, 1, QStringLiteral("Telefone:"), QStringLiteral("fonepro"));
    largo(d, l++, QStringLiteral("Endereço:"), QStringLiteral("EnderecoTrabalho"));
    // Salário is the only field with a mask, so it prints as a formatted amount.
    par(d, l++, 0, QStringLiteral("Salário:"), QStringLiteral("Salario"), QStringLiteral("$#,0.00"));
    ++l;
    // Three lines, one for each reference, with columns Ref1Nome/Ref1Fone through
    // Ref3Nome/Ref3Fone.
    for (int i = 1; i <= 3; ++i) {
        par(d, l, 0, QStringLiteral("Referência %1:").arg(i), QStringLiteral("Ref%1Nome").arg(i));
        par(d, l++, 1, QStringLiteral("Telefone:"), QStringLiteral("Ref%1Fone").arg(i));
    }
    ++l;
    // The last line uses l without incrementing it, since nothing follows.
    largo(d, l, QStringLiteral("Obs.:"), QStringLiteral("obs"));

    report::Band &rodape = r.pageFooter();
    rodape.ruleAbove = true;
    rodape.fontPt = 8;
    // The print date fills the first 90 mm. The page number starts at 100 mm with width 0 and is
    // right-aligned.
    rodape.add(Cell::printDateTime().atMm(0, 90));
    rodape.add(Cell::pageNumber().atMm(100, 0).right());
}

} // namespace keva
