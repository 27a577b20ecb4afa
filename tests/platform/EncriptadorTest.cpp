// The suite's encryption component: the form of its output, which the other
// programs of the suite read back, and its failures.
#include <gtest/gtest.h>

#include "platform/Encriptador.h"
#include "platform/Error.h"
#include "support/Errors.h"

namespace {

using platform::Encriptador;

// Computed apart from this code, from the documented algorithm: Python's
// hashlib.blake2b (keys derived with salt = subkey number, person =
// "Encripta") and a ChaCha20 written from RFC 8439, checked on its test vector.
TEST(Encriptador, GivesTheDocumentedValues) {
    struct Caso {
        const char* claro;
        const char* encriptado;
    };
    const Caso casos[] = {
        {"secreta", "yqldIrxNK3P6mVgY2n4/fViUhCQtrec="},
        {"año2024", "qWqrTEeKKyoR6luvp4XZtIfWETi/NME="},  // ñ as one Windows-1252 byte
        {"diez\\56789", "9Q6ExpFhdlJdgUqoFF3H29wrEfWujiDmyWw="},
        {"a", "Ephuy2Nsa9Tf2NoLUuejn8k="},
        {"", "VD4jc6J+eHHXCwg3VeL16A=="},
    };
    const Encriptador encriptador;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.claro);
        EXPECT_EQ(encriptador.Encriptar(caso.claro), caso.encriptado);
        EXPECT_EQ(encriptador.Desencriptar(caso.encriptado), caso.claro);
    }
}

TEST(Encriptador, APasswordOfOneToTenCharactersFitsItsColumnAndNeverLooksClear) {
    const Encriptador encriptador;
    const size_t largos[] = {24, 24, 28, 28, 28, 32, 32, 32, 36, 36};
    std::string clave;
    for (size_t n = 1; n <= 10; ++n) {
        clave += static_cast<char>('0' + n % 10);
        const std::string valor = encriptador.Encriptar(clave);
        SCOPED_TRACE(clave);
        EXPECT_EQ(valor.size(), largos[n - 1]);
        EXPECT_GT(valor.size(), 10u);  // a second 6.0 step leaves it alone
        EXPECT_EQ(valor.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(encriptador.Encriptar(clave), valor);  // the same text, the same value
    }
    // Ten accented characters take ten bytes, as in the suite's code page.
    EXPECT_EQ(encriptador.Encriptar("ñáéíóúÑÁÉÍ").size(), 36u);
}

TEST(Encriptador, RefusesWhatItCannotEncryptOrReadBack) {
    const Encriptador encriptador;
    const std::string valor = encriptador.Encriptar("secreta");
    std::string alterado = valor;
    alterado[20] = alterado[20] == 'A' ? 'B' : 'A';
    const std::string casos[] = {alterado, valor.substr(0, 24), "no es base64!", "QUJD"};
    for (const std::string& caso : casos) {
        SCOPED_TRACE(caso);
        EXPECT_EQ(testsupport::errorNumber([&] { encriptador.Desencriptar(caso); }), 5);
    }
    // A character outside Windows-1252.
    EXPECT_EQ(testsupport::errorNumber([&] { encriptador.Encriptar("clave€✓"); }), 5);
}

TEST(Encriptador, IsCreatedOnlyByItsRegisteredClassIdentifier) {
    EXPECT_NE(platform::CreaEncriptador(), nullptr);
    EXPECT_EQ(testsupport::errorNumber([] { platform::CreaEncriptador("{00000000-0000-0000-0000-000000000000}"); }),
              429);
    platform::RegistraEncriptador(false);
    EXPECT_EQ(testsupport::errorNumber([] { platform::CreaEncriptador(); }), 429);
    platform::RegistraEncriptador(true);
    EXPECT_NE(platform::CreaEncriptador(), nullptr);
}

}  // namespace
