#pragma once
// The passes over the doctor's-office annex database ("Consultorio Anexo",
// kind 10). Each runs its own catalog pass for kind 10 (MySQL and SQL Server,
// no default records), opens its own connection on the run's connection
// string, runs its statements and ends with a box for the operator. None
// writes tblVersion.
//
// A connection that cannot be opened raises its error to the caller, with no
// box. When the catalog pass sets its error flag the pass ends at once,
// silently.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Operator;
}

// 5.0: empty values filled, Folio_NV and Ruta_Logo dropped, tblPersonas.Nombre
// set to 100 characters; every failure is dropped silently. A catalog pass
// that fails is reported in a box and the pass goes on.
void ModificarEstructura50_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                              platform::Operator& lblMensaje);

// 9.1: tblConceptosCA.Desc_Concepto set to 30 characters, tblConsultorios.Id_Serial
// filled. Logs under "Error en ModificarEstructura91... Consultorio Anexo: ".
// A catalog pass that fails is reported in a box and ends the pass.
void ModificarEstructura91_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog);

// 9.9.2: tblConfiguracionImpresion.Ingred_Activo filled. Logs under
// "Error en ModificarEstructura992... Consultorio Anexo: ". A catalog pass
// that fails is reported in a box and ends the pass.
void ModificarEstructura992_CA(const std::string& CadenaConexion, MotorBD TipoBD, const std::string& NombreBD,
                               platform::Operator& lblMensaje, const std::string& RutaLog);
