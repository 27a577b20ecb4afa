#pragma once
// What the version-step tests share: the steps run against the recording
// server (SQL Server's texts), with the operator scripted, the step's context
// and its log; and the questions they ask of what was sent and shown.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/ContextoPaso.h"
#include "migrations/PruebaMigracion.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace pruebas {

class PasosGrabados {
protected:
    enum class TiempoAire { Apagado, SinRespuesta };

    // Apagado: airtime sales off, so the refresh rebuilds carriers and amounts only.
    explicit PasosGrabados(TiempoAire tiempoAire = TiempoAire::Apagado) {
        ventana.RutaLog = log.ruta();
        if (tiempoAire == TiempoAire::Apagado) {
            servidor.answer("SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;",
                            testsupport::table({"TA_AGR", "TA_IMPTO", "TA_ACT"},
                                               {{std::int16_t{0}, std::int16_t{0}, std::int16_t{0}}}));
        }
    }

    // The progress texts, each repeated text once.
    std::vector<std::string> textos() const {
        std::vector<std::string> textos = operador.progressTexts();
        textos.erase(std::unique(textos.begin(), textos.end()), textos.end());
        return textos;
    }

    bool envio(const std::string& sql) const { return posicion(sql) < static_cast<long>(enviadas().size()); }

    long cuenta(const std::string& sql) const { return std::count(enviadas().begin(), enviadas().end(), sql); }

    // Where the statement was first sent; the number sent when it never was.
    long posicion(const std::string& sql) const {
        return std::find(enviadas().begin(), enviadas().end(), sql) - enviadas().begin();
    }

    // The last `cuantas` statements sent.
    std::vector<std::string> ultimas(size_t cuantas) const {
        return {enviadas().end() - static_cast<long>(std::min(cuantas, enviadas().size())), enviadas().end()};
    }

    const std::vector<std::string>& enviadas() const { return servidor.statements(); }

    testsupport::RecordingServer servidor;
    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    Bitacora log;
};

}  // namespace pruebas
