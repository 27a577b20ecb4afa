#pragma once
// The default-records check that the migrations 8.5 to 8.9 run when a run
// starts at their own version: payment forms and their SAT keys, tax types
// and the exempt tax with their CFDI keys, the service profile 'HOST' with its
// permission row, the reserved global-sale articles with their group and unit
// rows, the eight-digit product key, the service-payment provider and its
// rule, the card-payment providers, and the national currency's abbreviation.
// It adds what is missing and corrects a few known values; it writes no
// version row. Every statement is logged under "Error en <caller> - Revisar
// Registros Default :" and the check goes on; only a failure to write the log
// rises to the caller.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// How a member treats the card-payment providers 1 to 4.
enum class ProveedoresTarjeta {
    Asegura,           // 8.5 to 8.7: each of the four is inserted when missing
    RetiraPrimero,     // 8.8: provider 1 is deleted when present, 2 to 4 ensured
    RetiraPrimeroYCuarto,  // 8.9: provider 1 as in 8.8, 2 and 3 ensured, 4 deleted every time
};

// The check for the migration procedure named `llamador` ("ModificarEstructura86").
// TipoBD shapes only the date literals; VerDestino chooses the column sets of
// the reserved articles' rows (890 and 800 for the article, 950 and 830 for its
// unit), each set capped to the columns its table has.
void RevisaRegistrosDefault(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog,
                            const std::string& llamador, ProveedoresTarjeta proveedores);
