#pragma once
// The texts of the account headings (tblCatRubros) that the 9.8, 9.9.2 and
// 9.9.3 migrations write again, each heading from the version that first
// rewrites it on, in the order the migrations send them.

#include "migrations/Migracion.h"

namespace migraciones {

// "UPDATE tblCatRubros SET DES_RUBRO='<text>' WHERE COD_RUBRO='<code>';" for
// every heading of the list that `version` (980, 992 or 993) rewrites. A code
// without a row changes nothing; nothing is inserted.
void EscribeTextosRubros(const Migracion& m, int version);

}  // namespace migraciones
