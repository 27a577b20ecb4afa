#pragma once
// The service-payment provider check that the migrations 7.0 to 8.1 and the
// default-records checks run at a fixed point of their statements: provider 1
// ('Multicom®') exists, and when the first parameters row says the
// service-payment connection is set up ("PSE_DEFINIDO") with no provider, every
// parameters row gets provider 1. The same SQL on every engine; a second run
// changes nothing.

namespace migraciones {
class Migracion;
}

// Runs under the caller's handler: its failures carry the caller's label and
// the caller's procedure goes on. When the parameters cannot be read, the
// provider is left as it is.
void RevisarProveedorSE(const migraciones::Migracion& llamador);
