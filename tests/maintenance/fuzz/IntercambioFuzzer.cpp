// libFuzzer target of the exchange file reader: clang++
// -fsanitize=fuzzer,address,undefined (see CMakeLists). Any input either is
// refused with ErroBanco, or reads into records that write and read back the
// same.
#include "data/BancoDados.h"
#include "maintenance/Intercambio.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace keva::intercambio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QByteArray entrada(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    Pacote p;
    try {
        p = lerXml(entrada);
    } catch (const keva::ErroBanco &) {
        return 0;
    }
    const Pacote denovo = lerXml(escreverXml(p));
    bool igual = denovo.campos == p.campos && denovo.tipos == p.tipos && denovo.quantidade() == p.quantidade();
    for (int r = 0; igual && r < p.quantidade(); ++r)
        for (int c = 0; igual && c < p.campos.size(); ++c) igual = denovo.valor(r, c) == p.valor(r, c);
    if (!igual) {
        std::fprintf(stderr, "records changed when written and read back\n");
        std::abort();
    }
    return 0;
}
