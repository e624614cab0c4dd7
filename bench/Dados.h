#pragma once
// The shape of a benchmark installation, shared by the generator and the
// scenarios (which client is typical, which one is big).
#include <QtGlobal>

namespace keva::bench {

struct Perfil {
    qint64 cheques;
    int clientes;
    int clienteTipico; // about 20 cheques, none returned
    int chequesClienteGrande; // client 1: 20,000 (fewer in a small installation)
};

inline Perfil perfil(qint64 cheques)
{
    const int clientes = int(qMax<qint64>(100, cheques / 20));
    // odd, so never one of the clients with returned cheques (multiples of 10)
    return {cheques, clientes, (clientes / 2) | 1, int(qBound(qint64(1), cheques / 10, qint64(20000)))};
}

} // namespace keva::bench
