/*
 * Builds a copy of the updater's step table for one test at a time. Each row keeps its data, but
 * its step becomes PasoFalso<n> and the companion step becomes ProyectoFalso. These free functions
 * hold no state, so they reach the live PasosFalsos through a file-scope pointer that the
 * constructor sets and the destructor clears. Every call ends in Corre, which logs its arguments
 * and returns what the test's action for that row returns, or true when no action is set.
 */
#include "PasosFalsos.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

// The steps read this pointer without checking it, so the table may only be run while its
// PasosFalsos lives.
PasosFalsos* activos = nullptr;

template <int Fila>
bool PasoFalso(ContextoPaso& contexto, const std::string& cadena, short F, short T, MotorBD tipoBD) {
    return activos->Corre(Fila, 0, contexto, cadena, F, T, tipoBD);
}

bool ProyectoFalso(ContextoPaso& contexto, short tipo, const std::string& cadena, short F, short T, MotorBD tipoBD) {
    return activos->Corre(0, tipo, contexto, cadena, F, T, tipoBD);
}

template <size_t... I>
constexpr std::array<PasoVersion, sizeof...(I)> PasosFalsosDe(std::index_sequence<I...>) {
    return {&PasoFalso<static_cast<int>(I) + 1>...};
}

}  // namespace

PasosFalsos::PasosFalsos() {
    if (activos != nullptr) throw std::logic_error("one PasosFalsos at a time");
    activos = this;
    const auto& reales = PasosActualizador().Filas;
    filas_.assign(reales.begin(), reales.end());
    // Holds PasoFalso<1> to PasoFalso<49>, built at compile time; at() throws std::out_of_range if
    // the real table has more than 49 rows.
    static constexpr auto falsos = PasosFalsosDe(std::make_index_sequence<49>());
    for (size_t i = 0; i < filas_.size(); ++i) filas_[i].Paso = falsos.at(i);
    tabla_ = {filas_, &ProyectoFalso};
}

PasosFalsos::~PasosFalsos() { activos = nullptr; }

std::vector<int> PasosFalsos::FilasCorridas() const {
    std::vector<int> filas;
    for (const LlamadaPaso& llamada : llamadas_) filas.push_back(llamada.fila);
    return filas;
}

bool PasosFalsos::Corre(int fila, short tipo, ContextoPaso& contexto, const std::string& cadena, short F, short T,
                        MotorBD tipoBD) {
    llamadas_.push_back({fila, tipo, cadena, F, T, tipoBD, contexto.bRegistrosDefault});
    auto accion = acciones_.find(fila);
    return accion == acciones_.end() ? true : accion->second(contexto);
}

}  // namespace testsupport
