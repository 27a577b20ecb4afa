#pragma once
// The default-records check that the migrations 8.2 to 8.4 run before their
// version row (8.2 on every run, 8.3 and 8.4 when the run starts at their own
// version): the six standard payment forms and their SAT keys, the tax types
// and the exempt tax with their CFDI keys, the service profile 'HOST' with its
// permission row, the reserved global-sale articles with their group and unit
// rows, the eight-digit product key, the service-payment provider check and
// card providers 1 to 4. Rows are added test-then-insert and a few keys
// normalised, so a second run adds and changes nothing. It writes no version
// row and no structure.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Every statement logs under "Error en <llamador> - Revisar Registros Default :"
// and the check goes on; only a failure to write the log rises to the caller.
// TipoBD shapes only the date literals; VerDestino chooses the column sets of
// the reserved articles' rows (890 and 800 for the article, 950 and 830 for its
// unit), each set capped to the columns its table has.
void RevisaRegistrosDefault82a84(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog,
                                 const std::string& llamador);
