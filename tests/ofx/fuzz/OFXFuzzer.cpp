// libFuzzer target: clang++ -fsanitize=fuzzer,address,undefined (see CMakeLists).
#include "../OFXInvariantes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Checks each input libFuzzer generates against the shared rules. A violation is printed, and
// abort() makes libFuzzer keep the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dados, std::size_t tamanho)
{
    const QString v = violacaoOFX(QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho)));
    if (!v.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(v));
        std::abort();
    }
    return 0;
}
