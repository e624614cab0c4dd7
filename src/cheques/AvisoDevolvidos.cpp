/*
 * Counts the person's returned cheques in the shared database and, when there are any, shows a
 * warning dialog before handing the count back.
 */
#include "cheques/AvisoDevolvidos.h"

#include "common/ui/Dialogos.h"
#include "data/TDM.h"

namespace keva {

std::optional<ChequesDevolvidos> ListarChequesDevolvidos(const QString &codCli, const QString &cpf,
                                                         const QString &cnpj)
{
    const auto c = contarChequesDevolvidos(DM().bd(), codCli, cpf, cnpj);
    if (c && c->quantidade > 0)
        dialogos().mensagem(textoChequesDevolvidos(*c), TituloChequesDevolvidos, IconeMsg::Aviso);
    // Returned even when zero, so callers can tell no usable key (nothing) from none found.
    return c;
}

} // namespace keva
