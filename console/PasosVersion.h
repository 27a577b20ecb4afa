#pragma once
// The version steps of the main database and the general step of the
// companion databases, as the dispatcher calls them.
//
// A step brings the database to its version: opening text, catalog pass when
// its structure test on VerActual holds, its own connection (AbreConexionPaso),
// the migration procedures of its version, the airtime refresh where it asks
// for it, closing text. It returns False only when its catalog pass set the
// error flag. An error it lets through rises to the dispatcher, which reports
// it and ends the run.
//
// Every step is declared here; a step's body lives in the file of its group
// and enters the dispatcher's table (ActualizaVersiones.cpp) by naming it in
// its row:
//   PasosVersion5.cpp      5.0 to 5.2
//   PasosVersion5b.cpp     5.3 to 5.8
//   PasosVersion59_63.cpp  5.9.0 to 6.3
//   PasosVersion70_85.cpp  7.0 to 8.5
//   PasosVersion86_952.cpp 8.6 to 9.5.2
//   PasosVersion96_993.cpp 9.6 to 9.9.3
// and the companion databases' step in ActualizaBaseProyecto.cpp. The shapes
// the steps share (texts, catalog pass, airtime refresh) are in FormaPaso.h.

#include <string>

#include "database/MotorBD.h"
#include "console/ContextoPaso.h"

namespace platform {
class Connection;
}

// CadenaConexion: the run's connection string; VerActual: the version read at
// the start of the run (the same for every step); VerDestino: the catalog's
// version; TipoBD the engine.
using PasoVersion = bool (*)(ContextoPaso& contexto, const std::string& CadenaConexion, short VerActual,
                             short VerDestino, MotorBD TipoBD);

// EstructuraBaseDeDatos, the kind of database a run updates: the main
// database runs the chain of version steps; a companion database runs the
// general step.
constexpr short kBDGlobal = 0;          // the main database ("BD Global")
constexpr short kBDConsultorio = 10;    // the doctor's-office annex ("BD Consultorio")
constexpr short kBDAdministrador = 11;  // the central administration ("BD Administrador")
constexpr short kBDDependencia = 12;    // a branch ("BD Dependencia")

// The general step of a companion database: EstructuraBaseDeDatos is
// kBDAdministrador, kBDDependencia or kBDConsultorio.
using PasoProyecto = bool (*)(ContextoPaso& contexto, short EstructuraBaseDeDatos, const std::string& CadenaConexion,
                              short VerActual, short VerDestino, MotorBD TipoBD);

// Opens a step's connection cn on the run's connection string: no connection
// or command time limit, server-side cursors. A connection that does not open
// raises its error, so that no step runs its procedures on a database it
// never reached.
void AbreConexionPaso(platform::Connection& cn, const std::string& CadenaConexion);

bool Actualiza50(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza51(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza52(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza53(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza54(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza55(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza56(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza57(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza58(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza59(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza593(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza595(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza596(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza597(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza598(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza599(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza60(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza61(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza62(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza63(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza70(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza72(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza73(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza74(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza80(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza81(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza82(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza83(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza84(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza85(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza86(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza87(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza88(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza89(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza90(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza91(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza92(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza93(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza94(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza95(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza951(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza952(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza96(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza97(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza98(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza983(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza99(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza992(ContextoPaso&, const std::string&, short, short, MotorBD);
bool Actualiza993(ContextoPaso&, const std::string&, short, short, MotorBD);

bool ActualizaBaseProyecto(ContextoPaso&, short EstructuraBaseDeDatos, const std::string& CadenaConexion,
                           short VerActual, short VerDestino, MotorBD TipoBD);
