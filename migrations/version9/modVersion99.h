#pragma once
// Migrations 9.9.0, 9.9.2 and 9.9.3 and the menu changes of 9.9.1 and 9.9.2.
//
// 9.9.0 and 9.9.2 drop the retired accounting tables (tblDefAsientos,
// tblSegmentos) with errors ignored, widen the antibiotic log's action code and
// fill the accounting columns; 9.9.0 also dates the points log from the sales
// and fills the transfers, 9.9.2 also widens two concept columns, gives
// ORDEN_CREA its default and rewrites the heading texts. 9.9.3 fills the
// parameters and catalogues, rewrites heading and operation texts and sets the
// CFDI location of the accounting data items. They write 990, 992 and 993.
//
// The menu procedures write no version row: 9.9.1 adds the COFEPRIS data
// option to modules 10 and 20; 9.9.2 adds the log clean-up and the active
// ingredients options, reorders the warehouse menu around its new exit option
// and gives the accounting-entries module 70 its menu.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Each logs every failure after its two drops under its own name
// ("Error en ModificarEstructura99 :" ...); nothing rises. The versions are
// taken and not used.
void ModificarEstructura99(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog);
void ModificarEstructura992(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);
void ModificarEstructura993(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog);

// The same statements on every engine; TipoBD only keeps the user codes
// unchanged on MySQL. Failures are logged under the procedure's name
// ("Error en AgregarOpcionMenu991 :", "Error en AgregarOpcionesMenu992 :").
void AgregarOpcionMenu991(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
void AgregarOpcionesMenu992(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);
