#pragma once
// Migration 5.1: the new package-modifier and print-area columns filled, the
// electronic-invoice legend's default text, two airtime amounts moved to
// carrier 0, the airtime articles kept out of the points scheme, the menu
// option "Áreas de Surtido", and version 510.

#include <string>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Operator;
}  // namespace platform

// Its statements are the same on every engine; the folder and the progress
// label are taken and not used. Logs under "Error en ActualizaCamposVersion51 :";
// nothing rises to the step.
void ActualizaCamposVersion51(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog);
