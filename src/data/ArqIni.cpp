#include "data/ArqIni.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>

namespace keva {

namespace {
bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

ArqIni::ArqIni(QString caminho) : caminho_(std::move(caminho)) {}

ArqIni::Marca ArqIni::marcaAtual(const QString &caminho)
{
    Marca m;
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return m;
    m.existe = true;
    m.inode = quint64(st.st_ino);
    m.tamanho = qint64(st.st_size);
    m.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return m;
}

void ArqIni::recarregarSeMudou() const
{
    const Marca agora = marcaAtual(caminho_);
    if (carregado_ && agora == lido_)
        return;
    secoes_.clear();
    lido_ = agora;
    carregado_ = true;
    if (!agora.existe)
        return;
    QFile f(caminho_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    // Files written by older installations may be in Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    Secao *atual = nullptr;
    const auto linhas = texto.split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            atual = nullptr;
            for (auto &s : secoes_)
                if (mesmoNome(s.nome, nome)) { atual = &s; break; }
            if (!atual) {
                secoes_.push_back({nome, {}});
                atual = &secoes_.back();
            }
            continue;
        }
        const auto igual = linha.indexOf(u'=');
        if (igual <= 0 || !atual)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        bool achou = false;
        for (auto &e : atual->entradas)
            if (mesmoNome(e.chave, chave)) { e.valor = valor; achou = true; break; }
        if (!achou)
            atual->entradas.push_back({chave, valor});
    }
}

const ArqIni::Entrada *ArqIni::achar(const QString &secao, const QString &chave) const
{
    recarregarSeMudou();
    for (const auto &s : secoes_)
        if (mesmoNome(s.nome, secao))
            for (const auto &e : s.entradas)
                if (mesmoNome(e.chave, chave))
                    return &e;
    return nullptr;
}

QString ArqIni::lerTexto(const QString &secao, const QString &chave, const QString &padrao) const
{
    const Entrada *e = achar(secao, chave);
    return e ? e->valor : padrao;
}

int ArqIni::lerInteiro(const QString &secao, const QString &chave, int padrao) const
{
    const Entrada *e = achar(secao, chave);
    if (!e) return padrao;
    bool ok = false;
    const int v = e->valor.toInt(&ok);
    return ok ? v : padrao;
}

bool ArqIni::lerBooleano(const QString &secao, const QString &chave, bool padrao) const
{
    const Entrada *e = achar(secao, chave);
    if (!e) return padrao;
    bool ok = false;
    const int v = e->valor.toInt(&ok);
    if (ok) return v != 0;
    if (mesmoNome(e->valor, QStringLiteral("true"))) return true;
    if (mesmoNome(e->valor, QStringLiteral("false"))) return false;
    return padrao;
}

double ArqIni::lerReal(const QString &secao, const QString &chave, double padrao) const
{
    const Entrada *e = achar(secao, chave);
    if (!e) return padrao;
    QString t = e->valor;
    bool ok = false;
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok) v = t.toDouble(&ok);
    return ok ? v : padrao;
}

std::optional<QDate> ArqIni::lerData(const QString &secao, const QString &chave) const
{
    const Entrada *e = achar(secao, chave);
    if (!e) return std::nullopt;
    const QDate d = QDate::fromString(e->valor, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool ArqIni::existeChave(const QString &secao, const QString &chave) const
{
    return achar(secao, chave) != nullptr;
}

bool ArqIni::existeSecao(const QString &secao) const
{
    recarregarSeMudou();
    for (const auto &s : secoes_)
        if (mesmoNome(s.nome, secao)) return true;
    return false;
}

QStringList ArqIni::chaves(const QString &secao) const
{
    recarregarSeMudou();
    QStringList r;
    for (const auto &s : secoes_)
        if (mesmoNome(s.nome, secao))
            for (const auto &e : s.entradas) r << e.chave;
    return r;
}

void ArqIni::escreverTexto(const QString &secao, const QString &chave, const QString &valor)
{
    recarregarSeMudou();
    QString limpo = valor;
    limpo.replace(u'\n', u' ').replace(u'\r', u' ');
    Secao *alvo = nullptr;
    for (auto &s : secoes_)
        if (mesmoNome(s.nome, secao)) { alvo = &s; break; }
    if (!alvo) {
        secoes_.push_back({secao, {}});
        alvo = &secoes_.back();
    }
    bool achou = false;
    for (auto &e : alvo->entradas)
        if (mesmoNome(e.chave, chave)) { e.valor = limpo; achou = true; break; }
    if (!achou)
        alvo->entradas.push_back({chave, limpo});
    gravar();
}

void ArqIni::escreverInteiro(const QString &secao, const QString &chave, int valor)
{
    escreverTexto(secao, chave, QString::number(valor));
}

void ArqIni::escreverBooleano(const QString &secao, const QString &chave, bool valor)
{
    escreverTexto(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void ArqIni::escreverReal(const QString &secao, const QString &chave, double valor)
{
    escreverTexto(secao, chave, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'g', 15).remove(u'.'));
}

void ArqIni::escreverData(const QString &secao, const QString &chave, QDate valor)
{
    escreverTexto(secao, chave, valor.toString(QStringLiteral("dd/MM/yyyy")));
}

void ArqIni::apagarChave(const QString &secao, const QString &chave)
{
    recarregarSeMudou();
    for (auto &s : secoes_)
        if (mesmoNome(s.nome, secao))
            std::erase_if(s.entradas, [&](const Entrada &e) { return mesmoNome(e.chave, chave); });
    gravar();
}

void ArqIni::gravar()
{
    QString texto;
    for (const auto &s : secoes_) {
        texto += u'[' + s.nome + QStringLiteral("]\r\n");
        for (const auto &e : s.entradas)
            texto += e.chave + u'=' + e.valor + QStringLiteral("\r\n");
        texto += QStringLiteral("\r\n");
    }
    QSaveFile f(caminho_);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw ErroArqIni(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                             .arg(caminho_, f.errorString()).toStdString());
    lido_ = marcaAtual(caminho_);
    carregado_ = true;
}

} // namespace keva
