/*
 * Encriptar turns UTF-8 text into Windows-1252 bytes, tags them with subkey 1, XORs them with the
 * subkey 2 ChaCha20 stream keyed by that tag, and returns the Base64 of the tag followed by the
 * cipher bytes. Desencriptar splits those bytes, XORs them back, recomputes the tag over the
 * result and refuses any mismatch. Both derive their subkeys afresh on each call and call
 * IniciaSodium first. CreaEncriptador hands out an instance only while the atomic registration
 * flag is set and the class identifier matches.
 */
#include "platform/Encriptador.h"

#include <iconv.h>
#include <sodium.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/Error.h"

namespace platform {

namespace {

using Bytes = std::vector<unsigned char>;

// The tag's length is also the offset at which Desencriptar splits a value into tag and cipher
// bytes.
constexpr size_t kLargoEtiqueta = 16;
// One extra byte holds the terminator; libsodium reads the first crypto_kdf_CONTEXTBYTES bytes.
constexpr char kContexto[crypto_kdf_CONTEXTBYTES + 1] = "Encripta";
constexpr std::uint64_t kSubclaveEtiqueta = 1;
constexpr std::uint64_t kSubclaveCifra = 2;

// The suite's master key: every program that reads the stored values holds the same.
constexpr std::array<unsigned char, crypto_kdf_KEYBYTES> kClaveMaestra = {
    0x3f, 0x9a, 0x51, 0xc7, 0x0e, 0x84, 0x6b, 0xd2, 0x1c, 0xf5, 0x37, 0xa8, 0x90, 0x4e, 0xbb, 0x26,
    0x7d, 0x02, 0xe9, 0x58, 0xc3, 0x14, 0xaf, 0x6a, 0x85, 0xd9, 0x2b, 0x70, 0xfe, 0x43, 0x96, 0x0d};

// This is atomic so that a test can change it while other threads create components.
std::atomic<bool> registrado{true};

Error ArgumentoInvalido() { return vbError(vb::errInvalidProcedureCall); }

void IniciaSodium() {
    // The static runs sodium_init once per process; a failing result is kept, so every later call
    // throws again.
    static const int resultado = sodium_init();
    if (resultado < 0) throw vbError(vb::errInvalidProcedureCall);
}

std::array<unsigned char, 32> Subclave(std::uint64_t numero) {
    std::array<unsigned char, 32> subclave{};
    // Derivation is deterministic, so both directions recompute the same subkey from its number.
    crypto_kdf_derive_from_key(subclave.data(), subclave.size(), numero, kContexto, kClaveMaestra.data());
    return subclave;
}

// Converts between code pages with iconv; a character the target lacks is an invalid argument.
std::string Convierte(const std::string& texto, const char* hacia, const char* desde) {
    iconv_t conversor = iconv_open(hacia, desde);
    if (conversor == reinterpret_cast<iconv_t>(-1)) throw ArgumentoInvalido();
    // Four bytes per input byte is room enough because no Windows-1252 byte needs more than three
    // in UTF-8, and the other direction shrinks.
    std::string salida(texto.size() * 4, '\0');
    char* entrada = const_cast<char*>(texto.data());
    size_t quedan = texto.size();
    char* destino = salida.data();
    size_t libres = salida.size();
    const size_t resultado = iconv(conversor, &entrada, &quedan, &destino, &libres);
    iconv_close(conversor);
    // Any failure, such as an invalid sequence or a character the target lacks, becomes VB error
    // 5.
    if (resultado == static_cast<size_t>(-1)) throw ArgumentoInvalido();
    // libres counts the unused bytes: "é" gets an 8-byte buffer, converts to 1 byte, leaves 7, and
    // the result has size 1.
    salida.resize(salida.size() - libres);
    return salida;
}

Bytes Etiqueta(const std::string& claro) {
    const auto clave = Subclave(kSubclaveEtiqueta);
    Bytes etiqueta(kLargoEtiqueta);
    // The tag covers the Windows-1252 bytes, not the UTF-8 input.
    crypto_generichash(etiqueta.data(), etiqueta.size(), reinterpret_cast<const unsigned char*>(claro.data()),
                       claro.size(), clave.data(), clave.size());
    return etiqueta;
}

// XORs the bytes with the ChaCha20 stream of the tag's nonce (the same call encrypts and decrypts).
Bytes Cifra(const unsigned char* bytes, size_t largo, const Bytes& etiqueta) {
    const auto clave = Subclave(kSubclaveCifra);
    Bytes salida(largo);
    crypto_stream_chacha20_ietf_xor(salida.data(), bytes, largo, etiqueta.data(), clave.data());
    return salida;
}

std::string Base64(const Bytes& bytes) {
    // The encoded length includes a terminating zero, which is dropped after encoding.
    std::string texto(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(texto.data(), texto.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    texto.resize(texto.size() - 1);  // the terminating zero
    return texto;
}

Bytes DesdeBase64(const std::string& texto) {
    // Decoded bytes are never more than the characters, so a buffer the size of the text suffices.
    Bytes bytes(texto.size());
    size_t largo = 0;
    const char* fin = nullptr;
    // No characters are ignored, and fin must reach the end, so trailing text that is not Base64
    // is refused.
    if (sodium_base642bin(bytes.data(), bytes.size(), texto.data(), texto.size(), nullptr, &largo, &fin,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        fin != texto.data() + texto.size()) {
        throw ArgumentoInvalido();
    }
    bytes.resize(largo);
    return bytes;
}

}  // namespace

std::string Encriptador::Encriptar(const std::string& texto) const {
    IniciaSodium();
    const std::string claro = Convierte(texto, "CP1252", "UTF-8");
    Bytes valor = Etiqueta(claro);
    const Bytes cifrado = Cifra(reinterpret_cast<const unsigned char*>(claro.data()), claro.size(), valor);
    valor.insert(valor.end(), cifrado.begin(), cifrado.end());
    return Base64(valor);
}

std::string Encriptador::Desencriptar(const std::string& valor) const {
    IniciaSodium();
    const Bytes bytes = DesdeBase64(valor);
    // Exactly 16 bytes passes here and decrypts to empty text.
    if (bytes.size() < kLargoEtiqueta) throw ArgumentoInvalido();
    const Bytes etiqueta(bytes.begin(), bytes.begin() + kLargoEtiqueta);
    const Bytes claroBytes = Cifra(bytes.data() + kLargoEtiqueta, bytes.size() - kLargoEtiqueta, etiqueta);
    const std::string claro(claroBytes.begin(), claroBytes.end());
    // A changed tag yields wrong clear bytes whose recomputed tag no longer matches;
    // crypto_verify_16 compares the two tags in constant time.
    if (crypto_verify_16(Etiqueta(claro).data(), etiqueta.data()) != 0) throw ArgumentoInvalido();
    return Convierte(claro, "UTF-8", "CP1252");
}

std::unique_ptr<Encriptador> CreaEncriptador(const std::string& clsid) {
    // The identifier is compared exactly, so it must match the constant letter for letter, case
    // included.
    if (!registrado || clsid != kClsidEncriptador) {
        throw Error(429, "ActiveX component can't create object", "Actualizador");
    }
    return std::make_unique<Encriptador>();
}

void RegistraEncriptador(bool estaRegistrado) { registrado = estaRegistrado; }

}  // namespace platform
