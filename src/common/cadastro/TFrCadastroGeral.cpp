/*
 * Generic code-and-name register over a table whose name and columns the caller supplies at run
 * time. Every statement builds its identifiers with identificadorSql(). Each statement binds the
 * code as an integer or as text according to the code column's declared type, which
 * codigoInteiro() reads from the database. CadastroGeral() fills Tabela, Codigo and Descricao
 * before showing, and FormShow() depends on them to set the lookup target and the field lengths.
 * The base class's row cycle then calls the overrides here to read, save and delete.
 */
#include "common/cadastro/TFrCadastroGeral.h"

#include "common/cadastro/EventosFoco.h"
#include "common/cadastro/IdentificadorSql.h"
#include "common/cadastro/Referencias.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "data/TDM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

namespace keva {

namespace {

// Width of a declared "TEXT(n)"; 0 when it has none.
int larguraDeclarada(const QString &tipo)
{
    // The first "(n)" with only digits inside: "VARCHAR(40)" gives 40, while "INTEGER" and
    // "NUMERIC(10,2)" give 0.
    static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+)\s*\))"));
    const auto m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

TFrCadastroGeral::TFrCadastroGeral(QWidget *parent)
    : TFrCadastroBase(QStringLiteral("TFrCadastroGeral"), QStringLiteral("Cadastro Geral"), parent)
{
    // the code may be text (a bank code), so no digit filter here
    EdCodigo = criarCampoCodigo(QStringLiteral("EdCodigo"), false);
    EdCodigo->setMaximumWidth(110);
    EdNome = new QLineEdit(this);
    EdNome->setObjectName(QStringLiteral("EdNome"));
    EdNome->setMinimumWidth(320);
    usarLocalizar({}, {}, {}, QStringLiteral("CadastroGeral"), false);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(EdCodigo);
    linhaCodigo->addStretch();
    campos->addRow(QStringLiteral("Código"), linhaCodigo);
    campos->addRow(QStringLiteral("Nome"), EdNome);
    montar(campos, {BuOK, BuExcluir, BuCancelar, BuFechar});
}

bool TFrCadastroGeral::codigoInteiro()
{
    // "WHERE 1 = 0" returns no rows but still describes the columns, giving their declared types
    // at the cost of one query per call.
    const Linhas l = DM().bd().consultar(QStringLiteral("SELECT %1, %2 FROM %3 WHERE 1 = 0")
                                             .arg(identificadorSql(Codigo), identificadorSql(Descricao),
                                                  identificadorSql(Tabela)));
    // 32767 is QLineEdit's own default limit, so a column with no declared width leaves the field
    // unlimited in practice.
    EdNome->setMaxLength(larguraDeclarada(l.tipoDeclarado(1)) > 0 ? larguraDeclarada(l.tipoDeclarado(1)) : 32767);
    // Any type containing "INT" counts as an integer code: INTEGER, BIGINT or SMALLINT.
    const bool inteiro = l.tipoDeclarado(0).contains(QLatin1String("INT"), Qt::CaseInsensitive);
    const int largura = larguraDeclarada(l.tipoDeclarado(0));
    EdCodigo->setMaxLength(inteiro ? 9 : (largura > 0 ? largura : 32767));
    return inteiro;
}

Valor TFrCadastroGeral::valorDoCodigo()
{
    // The code is bound with the column's type, so an INTEGER column gets 7, not the text "7".
    return codigoInteiro() ? Valor(codigoAberto().toLongLong()) : Valor(codigoAberto());
}

void TFrCadastroGeral::FormShow()
{
    // the caller names the table only now
    definirPesquisa(Tabela, Codigo, Descricao, QStringLiteral("CadastroGeral"));
    fecharLinha();
    try {
        // Sets the two fields' maximum lengths. A failure is shown but the screen still opens.
        codigoInteiro();
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
    }
    if (!CodRetorno.trimmed().isEmpty()) {
        // A code passed in by the caller opens directly. Otherwise CodigoEnter() proposes the next
        // free code.
        EdCodigo->setText(CodRetorno.trimmed());
        CodRetorno.clear();
    } else {
        CodRetorno.clear();
        CodigoEnter();
    }
    // Either way the code is read at once: an existing one opens as Editando, a new one as Novo,
    // and the cursor goes to the name.
    CodigoExit();
    foco()->mover(EdNome);
}

qint64 TFrCadastroGeral::proximoCodigo()
{
    // The whole statement is upper-cased, identifiers included.
    const QString sql = QStringLiteral("select max( %1 ) as codigo from %2")
                            .arg(identificadorSql(Codigo), identificadorSql(Tabela))
                            .toUpper();
    return DM().bd().escalar(sql).inteiro() + 1;
}

bool TFrCadastroGeral::codigoValido(QString &codigo)
{
    try {
        // Text codes, such as bank codes, are accepted as typed, and only integer codes go through
        // the base check.
        if (!codigoInteiro())
            return true;
    } catch (const ErroBanco &e) {
        MsgErro(e.mensagem());
        return false;
    }
    return TFrCadastroBase::codigoValido(codigo);
}

bool TFrCadastroGeral::lerRegistro(const QString &codigo)
{
    const Valor valor = codigoInteiro() ? Valor(codigo.toLongLong()) : Valor(codigo);
    const Linhas l = DM().bd().consultar(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :valor ").arg(identificadorSql(Tabela), identificadorSql(Codigo)),
        Parametros().set(QStringLiteral("valor"), valor));
    if (l.vazia())
        return false;
    // Trimmed because fixed-width columns may pad the stored name with spaces.
    EdNome->setText(l.valor(0, Descricao).texto().trimmed());
    return true;
}

void TFrCadastroGeral::limparCampos()
{
    EdNome->clear();
}

void TFrCadastroGeral::habilitarCampos(bool sim)
{
    EdNome->setReadOnly(!sim);
}

QWidget *TFrCadastroGeral::campoEmFalta()
{
    if (!EdNome->text().trimmed().isEmpty())
        return nullptr;
    MsgSimples(QStringLiteral("Falta preencher alguns campos!"));
    return EdNome;
}

void TFrCadastroGeral::gravar()
{
    const Parametros p = Parametros().set(QStringLiteral("Codigo"), valorDoCodigo())
                             .set(QStringLiteral("Descricao"), EdNome->text());
    // Editando updates only the name, and Novo inserts code and name, so a code is never changed
    // once saved.
    if (estado() == Estado::Editando)
        DM().bd().executar(QStringLiteral("UPDATE %1 SET %2 = :Descricao WHERE %3 = :Codigo")
                               .arg(identificadorSql(Tabela), identificadorSql(Descricao), identificadorSql(Codigo)),
                           p);
    else
        DM().bd().executar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:Codigo, :Descricao)")
                               .arg(identificadorSql(Tabela), identificadorSql(Codigo), identificadorSql(Descricao)),
                           p);
}

QString TFrCadastroGeral::motivoNaoExcluir()
{
    // Only the registers that Referencias.cpp knows have dependent tables. Any other Tabela gives
    // no uses and is always deletable here.
    const QStringList usos = usosDoRegistro(DM().bd(), Tabela, valorDoCodigo());
    return usos.isEmpty() ? QString() : textoExclusaoRecusada(usos);
}

QString TFrCadastroGeral::excluirRegistro()
{
    DM().bd().executar(
        QStringLiteral("DELETE FROM %1 WHERE %2 = :Codigo").arg(identificadorSql(Tabela), identificadorSql(Codigo)),
        Parametros().set(QStringLiteral("Codigo"), valorDoCodigo()));
    return {};
}

QString CadastroGeral(const QString &titulo, const QString &tabela, const QString &codigo, const QString &descricao,
                      const QString &codigoInicial, const QString &quemChamou)
{
    auto &fr = telas().tela<TFrCadastroGeral>();
    fr.setWindowTitle(titulo);
    fr.Tabela = tabela;
    fr.Codigo = codigo;
    fr.Descricao = descricao;
    fr.QuemChamou = quemChamou;
    // CodRetorno carries the code to open on into FormShow(), and on return it holds the saved
    // code or "".
    fr.CodRetorno = codigoInicial;
    telas().mostrar(fr);
    return fr.CodRetorno;
}

} // namespace keva
