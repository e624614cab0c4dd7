/*
 * Tests how cheque pictures are stored and shown. It covers the file name built from the cheque id
 * and side, and the copy into the photos folder, which accepts only real JPEG content and never
 * replaces an existing file. It covers the picture screen, which loads, stores, clears and reloads
 * each side. It also covers the cheque screen, which saves a new cheque before opening its
 * pictures so they have an id. Scripted dialogs answer the file picker and confirmations, and a
 * display hook captures the picture screen instead of showing it.
 */
#include "cheques/FotosCheque.h"
#include "cheques/LancamentoCheque.h"
#include "cheques/TFrCheque.h"
#include "cheques/TFrImagem.h"
#include "common/ui/DialogosRoteiro.h"
#include "common/ui/RegistroTelas.h"
#include "common/values/DataHora.h"
#include "../support/BancoApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keva;
using namespace Qt::StringLiterals;
using fotos::Lado;

namespace {

// Reads a whole file and gives an empty array when it cannot be opened, so a missing file never
// matches a real picture.
QByteArray conteudo(const QString &f)
{
    QFile a(f);
    return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
}

class Imagens : public teste::TesteComBanco {
protected:
    // Makes two real JPEGs of different colour and size so their bytes differ, a PNG saved under a
    // .jpg name and a text file named .jpg, all in a temporary folder.
    void SetUp() override
    {
        TesteComBanco::SetUp();
        ASSERT_TRUE(origem.isValid());
        jpegA = figura(u"a.jpg"_s, Qt::red, 400, 200, "JPG");
        jpegB = figura(u"b.jpg"_s, Qt::blue, 100, 300, "JPG");
        pngComoJpg = figura(u"png.jpg"_s, Qt::green, 50, 50, "PNG");
        texto = origem.filePath(u"notas.jpg"_s);
        QFile t(texto);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("nao sou uma imagem");
    }
    QString figura(const QString &nome, Qt::GlobalColor cor, int l, int a, const char *formato)
    {
        QImage img(l, a, QImage::Format_RGB32);
        img.fill(cor);
        const QString f = origem.filePath(nome);
        EXPECT_TRUE(img.save(f, formato));
        return f;
    }
    // The photos folder under the application folder, where the screen stores pictures.
    QString pasta() { return QDir(app().pasta()).filePath(u"Fotos"_s); }

    QTemporaryDir origem;
    QString jpegA, jpegB, pngComoJpg, texto;
    DialogosRoteiro roteiro;
};

// The refusal message is this prefix followed by the chosen file's path.
const QString recusa = u"O arquivo escolhido não é uma imagem JPEG válida: "_s;

} // namespace

TEST_F(Imagens, StoredOnceAsJpegAndNeverReplaced)
{
    // Names are id_side.jpg; for example, 42 and the front give 42_Frente.jpg.
    const QString destino = fotos::arquivoFoto(fotos::pastaFotos(app().pasta()), 42, Lado::Frente);
    EXPECT_EQ(QFileInfo(destino).fileName(), u"42_Frente.jpg"_s);
    EXPECT_EQ(QFileInfo(fotos::arquivoFoto(pasta(), 42, Lado::Verso)).fileName(), u"42_Verso.jpg"_s);

    // A PNG under a JPEG name, a text file and a missing file are all refused by content, and
    // nothing appears at the destination.
    for (const QString &ruim : {pngComoJpg, texto, origem.filePath(u"nao_existe.jpg"_s)}) {
        SCOPED_TRACE(ruim.toStdString());
        EXPECT_EQ(fotos::guardarFoto(ruim, destino), fotos::Resultado::NaoEJpeg);
        EXPECT_FALSE(QFileInfo::exists(destino));
    }
    // the folder is created on the way
    EXPECT_EQ(fotos::guardarFoto(jpegA, destino), fotos::Resultado::Gravada);
    EXPECT_EQ(conteudo(destino), conteudo(jpegA));
    // A second store to the same name gives JaExiste and the first file's bytes remain.
    EXPECT_EQ(fotos::guardarFoto(jpegB, destino), fotos::Resultado::JaExiste);
    EXPECT_EQ(conteudo(destino), conteudo(jpegA));
}

TEST_F(Imagens, ScreenOpensClearsAndNeverOverwrites)
{
    TFrImagem fr;
    fr.Tag = 42;
    // Showing with Tag 42 creates the photos folder; with no stored pictures both clear buttons
    // stay off.
    fr.FormShow();
    EXPECT_TRUE(QFileInfo(pasta()).isDir()); // created on the first opening with an id
    EXPECT_FALSE(fr.BuLimparFrente->isEnabled());
    EXPECT_FALSE(fr.BuLimparVerso->isEnabled());

    roteiro.responderAbrirArquivo(jpegA);
    fr.BuAbrirClick(Lado::Frente);
    const QString frente = pasta() + u"/42_Frente.jpg"_s;
    EXPECT_EQ(conteudo(frente), conteudo(jpegA));
    EXPECT_TRUE(fr.mostrando(Lado::Frente));
    EXPECT_TRUE(fr.BuLimparFrente->isEnabled());
    EXPECT_FALSE(fr.mostrando(Lado::Verso));

    // another front while one exists: the stored one stays, with a word why
    roteiro.responderAbrirArquivo(jpegB);
    fr.BuAbrirClick(Lado::Frente);
    EXPECT_EQ(conteudo(frente), conteudo(jpegA));
    // The refusal points to Limpar as the way to replace the stored picture.
    EXPECT_TRUE(roteiro.ultimo().texto.contains(u"Limpar"_s));

    // not a JPEG: refused, nothing copied
    roteiro.responderAbrirArquivo(pngComoJpg);
    fr.BuAbrirClick(Lado::Verso);
    EXPECT_EQ(roteiro.ultimo().texto, recusa + pngComoJpg);
    EXPECT_FALSE(QFileInfo::exists(pasta() + u"/42_Verso.jpg"_s));
    EXPECT_FALSE(fr.BuLimparVerso->isEnabled());

    // "Limpar": No keeps it, Yes removes it; then the new one can be stored
    roteiro.responder(false, u"Confirma a alteração?"_s);
    // The first answer, No, keeps the file; the second, Yes, deletes it, stops showing the front
    // and disables its clear button.
    fr.BuLimparClick(Lado::Frente);
    EXPECT_TRUE(QFileInfo::exists(frente));
    roteiro.responder(true, u"Confirma a alteração?"_s);
    fr.BuLimparClick(Lado::Frente);
    EXPECT_FALSE(QFileInfo::exists(frente));
    EXPECT_FALSE(fr.mostrando(Lado::Frente));
    EXPECT_FALSE(fr.BuLimparFrente->isEnabled());
    roteiro.responderAbrirArquivo(jpegB);
    fr.BuAbrirClick(Lado::Frente);
    EXPECT_EQ(conteudo(frente), conteudo(jpegB));

    // shown again: what is stored is loaded
    fr.BuFecharClick();
    EXPECT_FALSE(fr.mostrando(Lado::Frente));
    fr.FormShow();
    EXPECT_TRUE(fr.mostrando(Lado::Frente));
    EXPECT_TRUE(fr.BuLimparFrente->isEnabled());

    // without an id a picture is only shown
    fr.Tag = 0;
    // With Tag 0 a chosen picture is only displayed: nothing is copied, the clear button stays off
    // and the folder still holds only the front of 42.
    fr.FormShow();
    roteiro.responderAbrirArquivo(jpegA);
    fr.BuAbrirClick(Lado::Verso);
    EXPECT_TRUE(fr.mostrando(Lado::Verso));
    EXPECT_FALSE(fr.BuLimparVerso->isEnabled());
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{u"42_Frente.jpg"_s});
}

TEST_F(Imagens, ANewChequeIsPostedBeforeItsPicturesOpen)
{
    dm().CodUsu = u"1"_s;
    RegistroTelasLocal registro;
    qint64 idRecebido = 0;
    QString titulo;
    registro.definirExibicao([&](QDialog &t) {
        // The hook captures the id and title given to the picture screen and returns Accepted
        // instead of showing it.
        auto &fr = static_cast<TFrImagem &>(t);
        idRecebido = fr.Tag;
        titulo = fr.windowTitle();
        return int(QDialog::Accepted);
    });
    TFrCheque tela;
    tela.QuemChamou = u"Menu"_s;
    tela.FormShow();
    // Imagens stays off until the key identifies a new cheque.
    EXPECT_FALSE(tela.BuImagens->isEnabled());
    // Fields are filled through their enter and exit handlers in the order a user would, so each
    // exit's checks run: client 00, then bank, branch, account and number.
    tela.EdCodCliEnter();
    tela.EdCodCli->setText(u"00"_s);
    tela.EdCodCliExit();
    tela.EdBancoEnter();
    tela.EdBanco->setText(u"001"_s);
    tela.EdBancoExit();
    tela.EdAgencia->setText(u"1234"_s);
    tela.EdConta->setText(u"9876"_s);
    tela.EdChequeEnter();
    tela.EdCheque->setText(u"000010"_s);
    tela.EdChequeExit();
    ASSERT_EQ(tela.estado(), TFrCheque::Estado::Novo);
    EXPECT_TRUE(tela.BuImagens->isEnabled());
    tela.EdValor->setText(u"250,00"_s);
    tela.EdValorExit();
    tela.EdCorrentista->setText(u"Maria"_s);
    // a closed cash register takes no new cheque, not even through "Imagens"
    bd().executar(u"INSERT INTO CAIXA (DATA, FECHADO) VALUES (:D, 'SIM')"_s, {{u"D"_s, hoje()}});
    // With today's cash register closed the click is refused with a message, nothing is saved and
    // the picture screen is not opened.
    tela.BuImagensClick();
    EXPECT_EQ(roteiro.ultimo().texto, u"Caixa FECHADO, não pode mais alterar/cadastrar os cheques"_s);
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM Cheque"_s).inteiro(), 0);
    EXPECT_EQ(idRecebido, 0);
    bd().executar(u"DELETE FROM CAIXA"_s);
    // With the cash register open again the click saves the cheque first, then opens the pictures
    // with its new id.
    tela.BuImagensClick();

    const auto salvo = lancamento::lerChequePorChave(bd(), u"001"_s, u"1234"_s, u"9876"_s, u"000010"_s);
    ASSERT_TRUE(salvo);
    EXPECT_EQ(idRecebido, salvo->id);
    // The title carries the cheque number.
    EXPECT_EQ(titulo, u"Imagens do Cheque  000010"_s);
    EXPECT_EQ(salvo->nome, u"Maria"_s);
    EXPECT_EQ(salvo->valor, Money::fromUnits(250));
    // After saving, the screen moves to editing the saved row.
    EXPECT_EQ(tela.estado(), TFrCheque::Estado::Editando);
    EXPECT_EQ(tela.cheque().id, salvo->id);

    // an open cheque keeps its id: no second row
    tela.BuImagensClick();
    EXPECT_EQ(bd().escalar(u"SELECT Count(*) FROM Cheque"_s).inteiro(), 1);
}
