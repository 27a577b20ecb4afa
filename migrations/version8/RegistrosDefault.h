#pragma once
// The blocks that the default-records checks of 8.2 to 8.4 and of 8.5 to 8.9
// share, each run under the check's own handler: the six standard payment
// forms and their SAT keys, the tax types and the exempt tax with their CFDI
// keys, the service profile 'HOST' with its permission row, and the group row
// of a reserved global-sale article.

#include <cstdint>
#include <string>

namespace migraciones {

class Migracion;

// Forms 1 to 6 into an empty tblFormasPago, form 1 when missing, and the keys
// '1', '2', '4' written with two digits.
void FormasDePagoDefault(const Migracion& m);

// The five tax types into an empty tblTipoImpuesto, types 0 and 3 when
// missing, the types' CFDI keys; the exempt tax 0 when missing and the taxes'
// CFDI keys by their type.
void TiposEImpuestosDefault(const Migracion& m);

// The profile 'HOST' (the first one found, or a new one with the highest code
// plus 1, 6 in a table without profiles) and its permission row with the 27
// flags denied when it has none. No code is left above 32767: the overflow is
// logged and HOST is not added.
void PerfilHostDefault(const Migracion& m);

// The group row of a reserved article: the lowest group and its lowest
// grouping (1 when it has none or 0); group 1 with the grouping as it stands
// where no group above 0 is read. The two codes are read into and left in the
// caller's variables (the 8.5 to 8.9 checks carry them from one article to the next).
void GrupoArticuloReservado(const Migracion& m, const std::string& codigo, std::int16_t& grupo,
                            std::int16_t& agrupacion);

}  // namespace migraciones
