#pragma once
// The shape every version step shares, in the order a step runs it:
//
//   AnunciaPaso(contexto, "5.5");                        // "Revisando estructura para versión 5.5..."
//   // a step with work before its pass first makes sure the pass can run:
//   //   if (!PuedePasarCatalogo(contexto, CadenaConexion, TipoBD)) return false;
//   if (VerActual > 530 && !PasaCatalogo(contexto, CadenaConexion, TipoBD)) return false;
//   platform::Connection cn;
//   AbreConexionPaso(cn, CadenaConexion);
//   ModificarEstructura55(cn, TipoBD, contexto.RutaLog);  // errors rise to the dispatcher
//   ActualizaCamposVersion55(cn, contexto.RutaLog);
//   CierraConexionPaso(cn);
//   ConcluyePaso(contexto, "5.5");                       // "Estructura modificada a versión 5.5"
//   return true;
//
// The version row the procedures write is held back while the step runs and
// written by the dispatcher once the step has returned True, so anything a
// step does after its procedures still comes before its row.

#include <string>

#include "database/MotorBD.h"
#include "console/ContextoPaso.h"
#include "database/clsBaseDatos.h"

namespace platform {
class Connection;
}

// Shows "Revisando estructura para versión <version>..." and repaints the window.
void AnunciaPaso(ContextoPaso& contexto, const std::string& version);

// The catalog pass of the main database (every catalog table of kind 0), with
// or without default records as the run asked. Engines other than 2, 3 and 4
// have no pass. False when the pass set its error flag: the step then returns
// False at once, with no connection, procedure or closing text.
bool PasaCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, MotorBD TipoBD);

// Whether the step's catalog pass can run now: its connection opens (under
// the pass's Retry/Cancel box) and, on MySQL, the server lists the run's
// database, checked as the pass checks it, reading only. A step that does
// work before its pass asks this first and returns False when it cannot, so
// that nothing is removed for a pass that never comes. Engines without a
// pass always can.
bool PuedePasarCatalogo(ContextoPaso& contexto, const std::string& CadenaConexion, MotorBD TipoBD);

// Keeps in contexto.MotivoParo why a catalog pass could not run.
void AnotaMotivoParo(ContextoPaso& contexto, clsBaseDatos::EstadoPaso estado, const std::string& CadenaConexion);

// Closes the step's connection with errors ignored.
void CierraConexionPaso(platform::Connection& cn);

// Shows "Estructura modificada a versión <version>" and repaints the window.
void ConcluyePaso(ContextoPaso& contexto, const std::string& version);

// The airtime refresh of the steps from 8.0 on, between its two texts:
// "Verificando tiempo aire...", the refresh on the step's connection, then
// "Verificación de tiempo aire completada", each text with a repaint. The
// refresh's errors rise to the dispatcher.
void VerificaTiempoAire(ContextoPaso& contexto, platform::Connection& cn, MotorBD TipoBD, short VerDestino);
