#pragma once
// A step table whose 49 rows keep the updater's run tests and "a partir de"
// versions but run stand-in steps: each records its call, then does what the
// test asked of its row (by default it returns True). The companion step is a
// stand-in too. While a PasosFalsos lives, its table is the one to hand to the
// dispatcher or the window.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/ActualizaVersiones.h"

namespace testsupport {

struct LlamadaPaso {
    int fila;       // 1..49; 0 for the companion step
    short tipo;     // the companion step's kind, 0 for a version step
    std::string CadenaConexion;
    short VerActual, VerDestino;
    MotorBD TipoBD;
    bool bRegistrosDefault;
};

class PasosFalsos {
public:
    using Accion = std::function<bool(ContextoPaso&)>;

    PasosFalsos();
    ~PasosFalsos();
    PasosFalsos(const PasosFalsos&) = delete;
    PasosFalsos& operator=(const PasosFalsos&) = delete;

    const TablaPasos& Tabla() const { return tabla_; }
    // The runs on this table keep where they stand in the database, in the
    // run's own table, as the updater's own steps do.
    void GuardaInicio() { tabla_.GuardaInicio = true; }
    // What row `fila` (1..49) does when it runs; 0 stands for the companion step.
    void AlCorrer(int fila, Accion accion) { acciones_[fila] = std::move(accion); }

    const std::vector<LlamadaPaso>& Llamadas() const { return llamadas_; }
    // The rows that ran, in order (0 for each companion step).
    std::vector<int> FilasCorridas() const;

    bool Corre(int fila, short tipo, ContextoPaso& contexto, const std::string& cadena, short F, short T,
               MotorBD tipoBD);

private:
    std::vector<FilaPaso> filas_;
    TablaPasos tabla_;
    std::map<int, Accion> acciones_;
    std::vector<LlamadaPaso> llamadas_;
};

}  // namespace testsupport
