#include "common/ui/RegistroTelas.h"

#include <QCoreApplication>
#include <stdexcept>
#include <string>

namespace keva {

namespace {

RegistroTelas *instalado = nullptr;

RegistroTelas &daAplicacao()
{
    // Never destroyed: its screens are widgets and must go before the
    // application object does, which the post routine sees to.
    static RegistroTelas *const registro = [] {
        qAddPostRoutine([] { daAplicacao().limpar(); });
        return new RegistroTelas;
    }();
    return *registro;
}

} // namespace

RegistroTelas::~RegistroTelas()
{
    limpar();
}

QDialog *RegistroTelas::buscar(std::type_index tipo) const
{
    auto t = telas_.find(tipo);
    return t == telas_.end() ? nullptr : t->second.get();
}

QDialog &RegistroTelas::guardar(std::type_index tipo, std::unique_ptr<QDialog> tela)
{
    if (!tela)
        throw std::logic_error(std::string("no factory for screen ") + tipo.name());
    // The registry owns its screens; closing one only hides it.
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    return *(telas_[tipo] = std::move(tela));
}

void RegistroTelas::descartar(std::type_index tipo)
{
    telas_.erase(tipo);
}

int RegistroTelas::mostrar(QDialog &tela)
{
    if (exibir_)
        return exibir_(tela);
    return tela.exec();
}

void RegistroTelas::limpar()
{
    // one at a time: a screen's destructor may still look others up
    while (!telas_.empty()) {
        auto no = telas_.extract(telas_.begin());
        no.mapped().reset();
    }
}

RegistroTelas &telas()
{
    return instalado ? *instalado : daAplicacao();
}

RegistroTelas *definirRegistroTelas(RegistroTelas *registro)
{
    RegistroTelas *anterior = instalado;
    instalado = registro;
    return anterior;
}

} // namespace keva
