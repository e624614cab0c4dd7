/*
 * Sorts the machine's serial ports into a fixed order and maps a stored "COMn" text to the n-th of
 * them, so a port chosen by number still has a meaning on systems without COM names. The sort key
 * splits each name into a group, a prefix and a trailing number.
 */
#include "cheques/PortasSerie.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <tuple>

namespace keva {

namespace {

struct Chave {
    int grupo;
    QString prefixo;
    qlonglong numero;
    QString nome;
    auto tupla() const { return std::tie(grupo, prefixo, numero, nome); }
};

Chave chaveDe(const PortaSistema &p)
{
    // The name is split at its trailing digits. "ttyUSB10" gives prefix "ttyUSB" and number 10, so
    // it sorts after "ttyUSB9" rather than before it; a name without trailing digits gets number
    // -1 and sorts first within its prefix.
    QString nome = p.nome.isEmpty() ? p.caminho : p.nome;
    qsizetype fim = nome.size();
    while (fim > 0 && nome.at(fim - 1).isDigit())
        --fim;
    Chave c;
    c.prefixo = nome.left(fim);
    bool ok = false;
    c.numero = nome.mid(fim).toLongLong(&ok);
    if (!ok)
        c.numero = -1;
    // The group comes before the prefix in the key, so ttyS, ttyUSB and ttyACM keep their fixed
    // order, and any other prefix (for example "rfcomm") comes after all three.
    if (c.prefixo == u"ttyS")
        c.grupo = 0;
    else if (c.prefixo == u"ttyUSB")
        c.grupo = 1;
    else if (c.prefixo == u"ttyACM")
        c.grupo = 2;
    else
        c.grupo = 3;
    c.nome = nome;
    return c;
}

} // namespace

void ordenarPortas(QList<PortaSistema> &portas)
{
    // stable_sort keeps ports with equal keys in the order the system listed them.
    std::stable_sort(portas.begin(), portas.end(), [](const PortaSistema &a, const PortaSistema &b) {
        const Chave ca = chaveDe(a), cb = chaveDe(b);
        return ca.tupla() < cb.tupla();
    });
}

QList<PortaSistema> portasDoSistema()
{
    QList<PortaSistema> portas;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        portas.append({info.portName(), info.systemLocation(), info.description()});
    ordenarPortas(portas);
    return portas;
}

int numeroPortaCom(const QString &porta)
{
    const QString t = porta.trimmed();
    if (t.size() < 4 || !t.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return 0;
    const QString numero = t.mid(3);
    // Only ASCII digits pass, so "COM-1" gives 0. "COM0" also gives 0, because numbering starts at
    // 1.
    if (!std::all_of(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const int n = numero.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

std::optional<QString> resolverPorta(const QString &porta, const QList<PortaSistema> &sistema)
{
    const QString t = porta.trimmed();
    if (t.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    Q_UNUSED(sistema);
    return t;
#else
    const int n = numeroPortaCom(t);
    if (n == 0)
        return t;
    // The n-th port is at index n - 1; for example, "COM3" with only two ports found gives
    // nothing.
    if (n > sistema.size())
        return std::nullopt;
    return sistema.at(n - 1).caminho;
#endif
}

} // namespace keva
