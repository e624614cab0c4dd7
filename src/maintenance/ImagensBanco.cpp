/*
 * Exports the cheque pictures stored as encoded image bytes in table Fotos to files. Each picture
 * is decoded and re-encoded twice, as BMP and as JPEG at quality 90. The ids come from one query
 * and each row's pictures are fetched one at a time, so rows removed in the meantime are skipped
 * and only one cheque's pictures are held at once.
 */
#include "maintenance/ImagensBanco.h"

#include "data/BancoDados.h"

#include <QDir>
#include <QSaveFile>

namespace keva::manutencao {

namespace {

void gravar(const QImage &imagem, const QString &arquivo, const char *formato, int qualidade = -1)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any older file whole.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || !imagem.save(&f, formato, qualidade) || !f.commit())
        throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
}

QImage ler(const Valor &v, qint64 id, const QString &lado)
{
    // A null column gives a null image, which the export loop skips.
    if (v.ehNulo()) return {};
    QImage imagem;
    if (!imagem.loadFromData(v.binario()))
        throw ErroBanco(QStringLiteral("A imagem %1 do cheque %2 não pôde ser lida (formato desconhecido ou arquivo danificado); a exportação parou.")
                            .arg(lado)
                            .arg(id));
    return imagem;
}

} // namespace

int exportarImagens(BancoDados &bd, const QString &pasta, const std::function<bool(const ImagensCheque &)> &aCada)
{
    if (!QDir().mkpath(pasta)) throw ErroBanco(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(pasta)));
    const Linhas ids = bd.consultar(QStringLiteral(" SELECT ID_CHEQUE FROM Fotos  "));
    const QDir dir(pasta);
    int feitos = 0;
    for (int i = 0; i < ids.quantidade(); ++i) {
        ImagensCheque c;
        c.idCheque = ids.valor(i, 0).inteiro();
        // numero follows the position in the id list, so a skipped row leaves a gap. feitos counts
        // only the cheques actually done.
        c.numero = i + 1;
        c.total = ids.quantidade();
        const Linhas l = bd.consultar(QStringLiteral(" SELECT frente, verso FROM Fotos WHERE ID_CHEQUE = :Id"), {{QStringLiteral("Id"), c.idCheque}});
        if (l.vazia()) continue; // deleted meanwhile by another workstation
        c.frente = ler(l.valor(0, 0), c.idCheque, QStringLiteral("da frente"));
        c.verso = ler(l.valor(0, 1), c.idCheque, QStringLiteral("do verso"));
        for (const auto &[imagem, lado] : {std::pair{&c.frente, QStringLiteral("Frente")}, std::pair{&c.verso, QStringLiteral("Verso")}}) {
            if (imagem->isNull()) continue;
            const QString base = dir.filePath(QStringLiteral("%1_%2").arg(c.idCheque).arg(lado));
            gravar(*imagem, base + QStringLiteral(".bpm"), "BMP");
            gravar(*imagem, base + QStringLiteral(".jpg"), "JPEG", 90);
        }
        ++feitos;
        // The callback runs after this cheque's files are written. Returning false breaks out with
        // those files kept and feitos already counting them.
        if (aCada && !aCada(c)) break;
    }
    return feitos;
}

} // namespace keva::manutencao
