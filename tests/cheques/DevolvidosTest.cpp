/*
 * Tests the returned-cheque count and its warning text. A fixture helper inserts cheques with a
 * client, a situation, a value and an optional CPF or CNPJ. The tests check that only situation 3
 * counts here and that the lookup prefers the client code, then the CPF, then the CNPJ. They also
 * check that blank masks count as absent and that the scripted dialog shows the exact warning only
 * when something is found.
 */
#include "../common/ImprimirQt.h"
#include "../support/BancoApp.h"
#include "cheques/AvisoDevolvidos.h"
#include "common/ui/DialogosRoteiro.h"

using namespace keva;
using namespace Qt::StringLiterals;

namespace {

class DevolvidosTeste : public teste::TesteComBanco {
protected:
    // A null client and empty CPF/CNPJ go in as SQL NULL, not empty text, so the lookup treats
    // them as missing; the value is parsed in the Brazilian format and taken with value(), so it
    // must parse.
    void cheque(const QVariant &cli, int sit, const char *valor, const QString &cpf = {}, const QString &cnpj = {})
    {
        bd().executar("INSERT INTO Cheque (COD_CLI, cod_sit, Valor, CPF, CNPJ) VALUES (:C, :S, :V, :P, :J)",
                      {{"C", cli.isNull() ? Valor() : Valor(cli.toInt())},
                       {"S", sit},
                       {"V", Money::parse(valor).value()},
                       {"P", cpf.isEmpty() ? Valor() : Valor(cpf)},
                       {"J", cnpj.isEmpty() ? Valor() : Valor(cnpj)}});
    }
};

} // namespace

TEST_F(DevolvidosTeste, OneReturnedChequeShowsThreeLines)
{
    cheque(7, 3, "150");
    cheque(7, 1, "999");   // pending: not returned
    cheque(8, 3, "1000");  // another client
    DialogosRoteiro roteiro;
    const auto c = ListarChequesDevolvidos(u"7"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->quantidade, 1);
    ASSERT_EQ(roteiro.mostrados().size(), 1);
    EXPECT_EQ(roteiro.ultimo().texto, "Essa pessoa tem \r\n1 cheque devolvido\r\nno valor de R$ 150,00");
    EXPECT_EQ(roteiro.ultimo().titulo, "Cheques DEVOLVIDOS");
}

TEST_F(DevolvidosTeste, PreferenceCodeThenCpfThenCnpj)
{
    cheque(7, 3, "1.000,10");
    cheque(7, 3, "0,15");
    cheque({}, 3, "20", u"111.444.777-35"_s);
    cheque({}, 3, "30", {}, u"11.222.333/0001-81"_s);
    cheque({}, 3, "40", {}, u"11.222.333/0001-81"_s);

    // The client code wins even though a CPF is given: 1.000,10 + 0,15 gives 1.000,25 over two
    // cheques, and the CPF's 20 is not added in.
    const auto porCodigo = contarChequesDevolvidos(bd(), u"7"_s, u"111.444.777-35"_s);
    EXPECT_EQ(textoChequesDevolvidos(*porCodigo),
              "Essa pessoa tem \r\n2 cheques devolvidos\r\nno valor total de R$ 1.000,25");
    EXPECT_EQ(contarChequesDevolvidos(bd(), {}, u"111.444.777-35"_s, u"11.222.333/0001-81"_s)->total,
              Money::fromUnits(20));
    const auto porCnpj = contarChequesDevolvidos(bd(), {}, u"   .   .   -  "_s, u"11.222.333/0001-81"_s);
    EXPECT_EQ(porCnpj->quantidade, 2);
    EXPECT_EQ(porCnpj->total, Money::fromUnits(70));

    // Every key is blank or an empty mask, so no lookup is made and the result is empty rather
    // than a zero count.
    EXPECT_FALSE(contarChequesDevolvidos(bd(), u" "_s, u"   .   .   -  "_s, u"  .   .   /    -  "_s));
    DialogosRoteiro roteiro;
    EXPECT_EQ(ListarChequesDevolvidos(u"9"_s)->quantidade, 0);
    EXPECT_TRUE(roteiro.mostrados().isEmpty()) << "no warning without returned cheques";
}
