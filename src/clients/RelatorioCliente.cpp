#include "clients/RelatorioCliente.h"

namespace keva {

using report::Cell;

namespace {

// Left edges (mm) of the three label/value pairs of a line, on a page
// 197 mm wide inside the margins.
constexpr double rotulo1 = 0, valor1 = 30, rotulo2 = 80, valor2 = 100, rotulo3 = 140, valor3 = 168;

void par(report::Band &b, int linha, double xRotulo, double xValor, double largura, const QString &rotulo,
         const QString &campo, const QString &mascara = {})
{
    b.add(Cell::label(rotulo).atMm(xRotulo, xValor - xRotulo - 1).onLine(linha).strong());
    b.add(Cell::field(campo, mascara).atMm(xValor, largura).onLine(linha));
}

} // namespace

void montarRelatorioCliente(report::Report &r, const Linhas &cliente)
{
    r.setDocumentName(QStringLiteral("Informações do Cliente"));
    r.setOrientation(QPageLayout::Portrait);
    r.setMarginsMm(6.35);
    r.setFontSize(10);
    const QString nome = cliente.vazia() ? QString() : cliente.valor(0, QStringLiteral("nome")).texto().trimmed();
    r.setTitleLines({QStringLiteral("Informações do Cliente"), nome});

    report::Band &d = r.detail();
    d.spaceBeforeMm = 4;
    int l = 0;
    par(d, l, rotulo1, valor1, 49, QStringLiteral("Código:"), QStringLiteral("COD_CLI"));
    par(d, l, rotulo2, valor2, 39, QStringLiteral("CPF/CNPJ:"), QStringLiteral("CPF_CLI"));
    ++l;
    d.add(Cell::label(QStringLiteral("Conta Bancária Desde:")).atMm(rotulo1, 39).onLine(l).strong());
    d.add(Cell::field(QStringLiteral("ContaDesde")).atMm(40, 39).onLine(l));
    ++l;
    par(d, l, rotulo1, valor1, 49, QStringLiteral("Telefone:"), QStringLiteral("telefone"));
    par(d, l, rotulo2, valor2, 39, QStringLiteral("Residencial:"), QStringLiteral("Residencial"));
    par(d, l, rotulo3, valor3, 0, QStringLiteral("Celular:"), QStringLiteral("celular"));
    ++l;
    par(d, l, rotulo1, valor1, 0, QStringLiteral("Endereço:"), QStringLiteral("endereco"));
    ++l;
    par(d, l, rotulo1, valor1, 49, QStringLiteral("Bairro:"), QStringLiteral("Bairro"));
    par(d, l, rotulo2, valor2, 39, QStringLiteral("CEP:"), QStringLiteral("CEP"));
    ++l;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("Cidade:"), QStringLiteral("cidade"));
    par(d, l, rotulo3, valor3, 0, QStringLiteral("UF:"), QStringLiteral("UF"));
    ++l;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("E-mail:"), QStringLiteral("email"));
    ++l;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("Site:"), QStringLiteral("site"));
    ++l;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("Contato:"), QStringLiteral("Contato"));
    l += 2;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("Cônjuge:"), QStringLiteral("Conjuge"));
    par(d, l, rotulo3, valor3, 0, QStringLiteral("Telefone:"), QStringLiteral("ConjugeFone"));
    ++l;
    par(d, l, rotulo1, valor1, 0, QStringLiteral("Trabalho:"), QStringLiteral("ConjugeTrabalho"));
    l += 2;
    par(d, l, rotulo1, valor1, 109, QStringLiteral("Empresa:"), QStringLiteral("TrabalhoEmpresa"));
    par(d, l, rotulo3, valor3, 0, QStringLiteral("Telefone:"), QStringLiteral("fonepro"));
    ++l;
    par(d, l, rotulo1, valor1, 0, QStringLiteral("Endereço:"), QStringLiteral("EnderecoTrabalho"));
    ++l;
    par(d, l, rotulo1, valor1, 49, QStringLiteral("Salário:"), QStringLiteral("Salario"), QStringLiteral("$#,0.00"));
    l += 2;
    for (int i = 1; i <= 3; ++i, ++l) {
        par(d, l, rotulo1, valor1, 109, QStringLiteral("Referência %1:").arg(i), QStringLiteral("Ref%1Nome").arg(i));
        par(d, l, rotulo3, valor3, 0, QStringLiteral("Telefone:"), QStringLiteral("Ref%1Fone").arg(i));
    }
    ++l;
    d.add(Cell::label(QStringLiteral("Obs.:")).atMm(rotulo1, valor1 - 1).onLine(l).strong());
    d.add(Cell::field(QStringLiteral("obs")).atMm(valor1, 0).onLine(l).wrapped());

    report::Band &rodape = r.pageFooter();
    rodape.ruleAbove = true;
    rodape.fontPt = 8;
    rodape.add(Cell::printDateTime().atMm(0, 90));
    rodape.add(Cell::pageNumber().atMm(100, 0).right());
}

std::unique_ptr<TableSource> fonteRelatorioCliente(const Linhas &cliente)
{
    auto fonte = std::make_unique<TableSource>(cliente.nomes());
    for (int i = 0; i < cliente.quantidade(); ++i) {
        std::vector<QVariant> linha;
        for (int c = 0; c < cliente.colunas(); ++c)
            linha.push_back(cliente.valor(i, c).paraVariant());
        fonte->addRow(std::move(linha));
    }
    return fonte;
}

} // namespace keva
