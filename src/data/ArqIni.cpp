#include "data/ArqIni.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

#include <sys/stat.h>

namespace keva {

namespace {
bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their Latin-1 code
// point, as Windows itself and the WHATWG decoders do, so no byte is lost.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A write waits this long for another copy's write to finish; a lock older
// than the stale time was left by a copy that died while writing (a write
// holds it for milliseconds).
constexpr int kEsperaTravaMs = 5000;
constexpr int kTravaVelhaMs = 10000;
} // namespace

QString ArqIni::decodificarWindows1252(QByteArrayView bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *saida = texto.data();
    for (char c : bytes) {
        const uchar b = uchar(c);
        *saida++ = (b >= 0x80 && b <= 0x9F) ? QChar(kWindows1252[b - 0x80]) : QChar(b);
    }
    return texto;
}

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

bool ArqIni::recarregarSeMudou() const
{
    const Marca agora = marcaAtual(caminho_);
    if (carregado_ && agora == lido_)
        return true;
    secoes_.clear();
    lido_ = agora;
    carregado_ = true;
    if (!agora.existe)
        return true;
    QFile f(caminho_);
    if (!f.open(QIODevice::ReadOnly)) {
        // Read again next time rather than keep an empty file in mind.
        carregado_ = false;
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Files written by older installations may be in Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = decodificarWindows1252(bytes);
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
    return true;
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
    QString limpo = valor;
    limpo.replace(u'\n', u' ').replace(u'\r', u' ');
    alterar([&] {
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
    });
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
    alterar([&] {
        for (auto &s : secoes_)
            if (mesmoNome(s.nome, secao))
                std::erase_if(s.entradas, [&](const Entrada &e) { return mesmoNome(e.chave, chave); });
    });
}

void ArqIni::alterar(const std::function<void()> &mudanca)
{
    // Several copies (workstations sharing the folder) may write at once:
    // read, change and rename under a lock file beside the ini, so each
    // write starts from the other's result and no key is lost.
    QLockFile trava(caminho_ + QStringLiteral(".lock"));
    trava.setStaleLockTime(kTravaVelhaMs);
    // Polled at short random intervals: QLockFile's own wait doubles its
    // pause up to seconds, and a copy waiting that way loses every turn to
    // one that writes often.
    const QDeadlineTimer prazo(kEsperaTravaMs);
    while (!trava.tryLock(0) && trava.error() == QLockFile::LockFailedError && !prazo.hasExpired())
        QThread::msleep(2 + QRandomGenerator::global()->bounded(10));
    if (!trava.isLocked()) {
        if (trava.error() == QLockFile::LockFailedError)
            throw ErroArqIni(QStringLiteral("O arquivo de configuração \"%1\" está sendo gravado por outra estação; tente novamente.")
                                 .arg(caminho_).toStdString());
        throw ErroArqIni(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": não foi possível criar o arquivo de trava \"%1.lock\".")
                             .arg(caminho_).toStdString());
    }
    carregado_ = false; // the file as it is now, whatever its stamp says
    if (!recarregarSeMudou())
        // Writing now would replace every other key with nothing.
        throw ErroArqIni(QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\" para gravá-lo.")
                             .arg(caminho_).toStdString());
    mudanca();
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
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit()) {
        carregado_ = false; // the next read shows the file, not the change that failed
        throw ErroArqIni(QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                             .arg(caminho_, f.errorString()).toStdString());
    }
    lido_ = marcaAtual(caminho_);
    carregado_ = true;
}

} // namespace keva
