#pragma once
// The migrations of the 9.7 line: 9.7 (the retired tables dropped, empty
// columns filled, the electronic-invoice flags of every invoice derived from
// its lines' taxes, the invoices' withholding columns), 9.7.1 (a discount
// column), 9.7.2 (the CFDI use code widened, the withholding columns of
// charges and returns) and 9.7.5 (the event log's filters moved into their new
// columns, cancellation dates, the reserved unit 'PAQ'). Each writes its own
// version row: 970, 971, 972, 975.
//
// For a run that crosses 9.7.2 the same module recalculates the withholdings
// of the charges of invoiced notes and ensures the reserved general-public
// invoice article; neither writes a version row, and neither traps an error.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

// Logs under "Error en ActualizaCamposVersion97 :", except the derivation of
// the flags and the invoices' withholding fills, whose failures rise to the
// step before the version row is written. VerActual decides whether the
// warehouses' SAL_SINEXIST 0 becomes 1 (below 970 only).
void ActualizaCamposVersion97(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                              const std::string& RutaLog);

// These three log every failure under their own name; nothing rises.
void ActualizaCamposVersion971(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog);
void ActualizaCamposVersion972(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog);
void ActualizaCamposVersion97x(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog);

// Whether tblImpuestos holds the code as an IVA tax (TIPO_IMP 1) not
// integrated in the price (INTEGRA_IMP 0). Failures rise.
bool EsIVANoIntegrado(platform::Connection& cn, short codigo);

// Fills the IVA and ISR withholding bases and amounts of the 'NCAR' charge of
// every sale note of an invoice with a withholding percentage, where all four
// are still 0, from the note's sale lines, in exact decimals rounded half to
// even. Every note is chosen before any charge is written. TipoBD makes the
// folios SQL text. A line whose values cannot be computed (a NULL, a quantity
// of 0 that divides its tax) adds nothing and is logged to RutaLog with its
// note and line; every other failure rises, and the charges written before stay.
void CalcularRetencionesNotas(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog);

// Ensures the article 'YQ_CFDI_PUBLICOG_SAT' ("VENTA GLOBAL"), its group row
// and its unit and price row, each only when missing. Failures rise.
void AgregarArticuloVentaGlobal(platform::Connection& cn, MotorBD TipoBD, short VerDestino);
