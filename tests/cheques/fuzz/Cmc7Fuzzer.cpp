// libFuzzer target: clang++ -fsanitize=fuzzer,address,undefined (see CMakeLists).
#include "../Cmc7Invariantes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    // Once as serial bytes (Latin-1), once as UTF-16 text as typed.
    const QString latin1 = QString::fromLatin1(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    std::u16string unidades(tamanho / 2, u'\0');
    std::memcpy(unidades.data(), dados, unidades.size() * 2);
    const QString utf16 = QString::fromStdU16String(unidades);
    for (const QString &entrada : {latin1, utf16}) {
        const QString v = violacaoCmc7(entrada);
        if (!v.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(v));
            std::abort();
        }
    }
    return 0;
}
