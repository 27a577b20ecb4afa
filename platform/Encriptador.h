#pragma once
// The suite's encryption component, as its programs create it by class
// identifier and call its method Encriptar. The updater uses it once: at 6.0
// it replaces each cash register's clear airtime password by its encrypted
// form, which the point of sale reads back with Desencriptar.
//
// What every program of the suite must agree on to read a stored value back:
//   1. Text: the clear text is taken in Windows-1252, the code page the suite's
//      programs keep their texts in (one byte per character). A character
//      outside it cannot be encrypted.
//   2. Keys: two 32-byte keys derived from the suite's master key (kdf
//      BLAKE2b, context "Encripta", subkey 1 for the tag, 2 for the cipher).
//   3. Cipher: deterministic authenticated encryption in the synthetic-IV
//      way. The tag is the keyed BLAKE2b-128 of the clear bytes; the clear
//      bytes are XORed with the ChaCha20 (IETF) stream whose nonce is the
//      tag's first 12 bytes, from block 0.
//   4. Form: standard Base64 with padding (RFC 4648) of tag followed by the
//      cipher bytes.
// So the same text always gives the same value (a typed password can be
// compared in its encrypted form), a password of n characters gives
// 4*ceil((16+n)/3) characters (24 for 1 to 2, 36 for 10), never a quote,
// and never a text of 10 characters or fewer: an encrypted value is not taken
// for a clear one when the 6.0 step runs again. Reading back checks the tag, so
// a value that was cut or altered is refused instead of yielding a wrong password.

#include <memory>
#include <string>

namespace platform {

// The class identifier under which the suite registers the component.
inline constexpr const char* kClsidEncriptador = "{6E1D3C52-8F0B-4A7D-9C21-3B5E7F4A9D10}";

class Encriptador {
public:
    // The encrypted form of a text (UTF-8). Raises VB's error 5 for a
    // character outside Windows-1252.
    std::string Encriptar(const std::string& texto) const;
    // The clear text (UTF-8) of a value that Encriptar gave. Raises VB's error
    // 5 for a value that is not one (not Base64, too short, tag mismatch).
    std::string Desencriptar(const std::string& valor) const;
};

// Creates an instance of the class registered under clsid, as VB's object
// creation does. Raises VB's error 429 ("ActiveX component can't create
// object") when no class is registered under it.
std::unique_ptr<Encriptador> CreaEncriptador(const std::string& clsid = kClsidEncriptador);

// Whether the component is registered on this machine (it is, unless a test
// takes it away to show a machine without it).
void RegistraEncriptador(bool registrado);

}  // namespace platform
