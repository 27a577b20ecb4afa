#include "migrations/version5/modVersion55.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "database/modPrincipal.h"
#include "migrations/Migracion.h"
#include "migrations/ProgresoCorrida.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

// The marked packages that tblModificadores lists as a modifier.
const char* const kPaquetesMarcadosListados =
    "SELECT DISTINCT COD1_PAQ FROM tblEncPaquetes INNER JOIN tblModificadores ON tblEncPaquetes.COD1_PAQ= "
    "tblModificadores.COD_ART WHERE REC_MODIF<>0";

// The package lines whose article is a marked package and that have a modifier flag set.
const char* const kRenglonesConPaqueteMarcado =
    "SELECT tblRenPaquetes.COD1_PAQ AS PAQPADRE, tblEncPaquetes.COD1_PAQ AS PAQMODIF FROM tblEncPaquetes INNER JOIN "
    "tblRenPaquetes ON tblEncPaquetes.COD1_PAQ= tblRenPaquetes.COD1_ART WHERE REC_MODIF<>0 AND (MODIF_OPC<>0 OR "
    "MODIF_INT<>0 OR MODIF_LISTA<>0)";

// The scratch table of one pass (an in-memory recordset of text fields): a
// pass collects its codes here before it changes any row. Each field is as
// wide as the longest code it receives, 20 characters at least, so that no
// code is refused for its length.
class Apartado {
public:
    explicit Apartado(std::initializer_list<const char*> campos) : campos_(campos) {}

    // Copies every row of the query: each scratch field from the query's column
    // paired with it. The first failure rises.
    void copia(platform::Connection& cn, const std::string& sql,
               const std::vector<std::pair<const char*, const char*>>& campos) {
        std::vector<std::vector<platform::Variant>> filas;
        std::vector<long> anchos(campos.size(), 20);
        platform::Recordset consulta;
        consulta.Open(sql, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
        while (!consulta.EOF()) {
            std::vector<platform::Variant>& fila = filas.emplace_back();
            for (size_t i = 0; i < campos.size(); ++i) {
                fila.push_back(consulta.Fields(campos[i].second).Value());
                if (platform::isNull(fila.back())) continue;
                anchos[i] = std::max(anchos[i], static_cast<long>(platform::Len(platform::CStr(fila.back()))));
            }
            consulta.MoveNext();
        }
        consulta.Close();
        rs_.CursorLocation = platform::adUseClient;
        for (const char* campo : campos_) {
            long ancho = 20;
            for (size_t i = 0; i < campos.size(); ++i) {
                if (std::string_view(campos[i].first) == campo) ancho = anchos[i];
            }
            rs_.Fields().Append(campo, platform::adVarWChar, ancho);
        }
        rs_.Open();
        for (const auto& fila : filas) {
            rs_.AddNew();
            for (size_t i = 0; i < campos.size(); ++i) rs_.Fields(campos[i].first).SetValue(fila[i]);
            rs_.Update();
        }
    }

    // Runs `cuerpo` at each scratch row, from the first.
    template <std::invocable Cuerpo>
    void recorre(Cuerpo&& cuerpo) {
        if (rs_.BOF() && rs_.EOF()) return;
        for (rs_.MoveFirst(); !rs_.EOF(); rs_.MoveNext()) cuerpo();
    }

    platform::Variant valor(const char* campo) { return rs_.Fields(campo).Value(); }

    void cierra() { rs_.Close(); }

private:
    std::vector<const char*> campos_;
    platform::Recordset rs_;
};

// A modifier flag or mark is set when it is neither zero nor NULL.
bool Puesta(const platform::Variant& valor) { return !platform::isNull(valor) && platform::CDbl(valor) != 0; }

// The packages of the first pass: the marked packages listed as modifiers,
// in the order the collection returned them. The pass unmarks a package at
// once and a package examined later sees it, so a stop inside the passes
// would leave the next run a walk that sees marks the first one did not. In
// a run they are recorded in the run's table, one row per package
// ("modificador <place>/<count> <code>"), before the pass's first write, and
// cleared once the three passes are done; a run that finds them all finishes
// the stopped cleanup by walking those packages, in that order, each seeing
// the packages of the walk marked until the walk itself unmarks them, as the
// first run's walk saw them. Records a run stopped while writing them (some
// missing) stand for a walk that has written nothing: the next run walks its
// own collection and writes the records still missing. A walk whose codes the
// run's table cannot hold whole is not recorded.
const char* const kRegistroPaquete = "modificador ";

struct PaquetesPrimerPaso {
    std::vector<std::string> codigos;    // as read
    std::vector<std::string> registros;  // the records of the walk, kept or written
    bool retomados = false;              // the walk of a stopped run

    bool esDelRecorrido(const std::string& codigo) const { return NombreEntre(codigos, codigo).has_value(); }
};

constexpr size_t kCifras = 5;
constexpr size_t kMaximoPaquetes = 99999;

std::string Cifras(size_t numero) {
    std::string texto = std::to_string(numero);
    texto.insert(0, kCifras - std::min(kCifras, texto.size()), '0');
    return texto;
}

std::string RegistroPaquete(size_t lugar, size_t total, const std::string& codigo) {
    return kRegistroPaquete + Cifras(lugar) + "/" + Cifras(total) + " " + codigo;
}

// Where a record's code starts: after the prefix, "<place>/<count>" and a blank.
const size_t kInicioCodigo = std::string(kRegistroPaquete).size() + 2 * kCifras + 2;

// Whether the records are a whole walk's: as many as each of them counts.
bool RecorridoCompleto(const std::vector<std::string>& registros) {
    const size_t inicioTotal = std::string(kRegistroPaquete).size() + kCifras + 1;
    return !registros.empty() && std::all_of(registros.begin(), registros.end(), [&](const std::string& registro) {
        return registro.size() > kInicioCodigo &&
               registro.substr(inicioTotal, kCifras) == Cifras(registros.size());
    });
}

// The codes the collection left in the scratch table, in its order; one that
// cannot be read (logged) is passed over.
std::vector<std::string> CodigosApartados(const Migracion& m, Apartado& listados) {
    std::vector<std::string> codigos;
    listados.recorre([&] {
        std::string codigo;
        if (m.registra([&] { codigo = platform::CStr(listados.valor("COD_PAQ")); })) codigos.push_back(codigo);
    });
    return codigos;
}

// The packages of the walk: a stopped run's records, else the collection's,
// recorded when a run keeps its table.
PaquetesPrimerPaso PaquetesDelRecorrido(const Migracion& m, Apartado& listados) {
    PaquetesPrimerPaso paquetes;
    migraciones::ProgresoCorrida* progreso = migraciones::ProgresoCorrida::actual();
    if (progreso) paquetes.registros = progreso->enCursoDesde(kRegistroPaquete);
    paquetes.retomados = RecorridoCompleto(paquetes.registros);
    if (paquetes.retomados) {
        for (const std::string& registro : paquetes.registros) paquetes.codigos.push_back(registro.substr(kInicioCodigo));
        return paquetes;
    }
    paquetes.codigos = CodigosApartados(m, listados);
    if (!progreso || paquetes.codigos.size() > kMaximoPaquetes) return paquetes;
    std::vector<std::string> registros;
    for (size_t lugar = 0; lugar < paquetes.codigos.size(); ++lugar) {
        registros.push_back(RegistroPaquete(lugar, paquetes.codigos.size(), paquetes.codigos[lugar]));
        if (platform::Len(registros.back()) > 100) return paquetes;
    }
    // Records of another collection would make the walk's look incomplete.
    for (const std::string& anterior : paquetes.registros) {
        if (std::find(registros.begin(), registros.end(), anterior) == registros.end()) {
            progreso->limpia(m.cn(), m.TipoBD(), anterior);
        }
    }
    for (const std::string& registro : registros) {
        if (!progreso->enCurso(registro)) progreso->marca(m.cn(), m.TipoBD(), registro);
    }
    paquetes.registros = registros;
    return paquetes;
}

void LimpiaRegistros(const Migracion& m, const PaquetesPrimerPaso& paquetes) {
    migraciones::ProgresoCorrida* progreso = migraciones::ProgresoCorrida::actual();
    if (!progreso) return;
    for (const std::string& registro : paquetes.registros) progreso->limpia(m.cn(), m.TipoBD(), registro);
}

// The mark a package of the walk shows to the packages examined after it:
// within a finished stopped walk, the first run's (marked until the walk
// unmarks it); otherwise the one its header holds.
struct MarcasDelRecorrido {
    const PaquetesPrimerPaso& paquetes;
    std::vector<std::string> desmarcados;

    bool vista(const std::string& codigo, bool leida) const {
        if (!paquetes.retomados || !paquetes.esDelRecorrido(codigo)) return leida;
        return !NombreEntre(desmarcados, codigo).has_value();
    }
};

// Whether the line's article is a package that is still marked. One whose
// header cannot be read counts as marked.
bool EsPaqueteMarcado(const Migracion& m, Consulta& renglon, const MarcasDelRecorrido& marcas) {
    std::string articulo;
    if (!renglon.lee(articulo, "COD1_ART")) return true;
    Consulta encabezado =
        m.consulta("SELECT REC_MODIF FROM tblEncPaquetes WHERE COD1_PAQ='" + m.textoSql(articulo) + "';");
    bool marcado = !encabezado.abierta();
    if (encabezado.tieneFilas()) {
        if (m.registra([&] { marcado = Puesta(encabezado.recordset().Fields("REC_MODIF").Value()); })) {
            marcado = marcas.vista(articulo, marcado);
        } else {
            marcado = true;
        }
    }
    encabezado.cierra();
    return marcado;
}

// Whether the package keeps its mark: a line with a modifier flag set, or a
// line holding a package still marked. A package whose lines cannot be
// examined keeps it.
bool ConservaMarca(const Migracion& m, const std::string& paqueteSql, const MarcasDelRecorrido& marcas) {
    Consulta renglones = m.consulta(
        "SELECT COD1_ART,MODIF_OPC,MODIF_INT,MODIF_LISTA FROM tblRenPaquetes WHERE "
        "COD1_PAQ='" +
        paqueteSql + "';");
    bool conserva = !renglones.abierta();
    renglones.paraCadaFila([&] {
        if (conserva) return;
        platform::Recordset& rs = renglones.recordset();
        const bool leidas = m.registra([&] {
            conserva = Puesta(rs.Fields("MODIF_OPC").Value()) || Puesta(rs.Fields("MODIF_INT").Value()) ||
                       Puesta(rs.Fields("MODIF_LISTA").Value());
        });
        if (!leidas) conserva = true;
        if (!conserva) conserva = EsPaqueteMarcado(m, renglones, marcas);
    });
    renglones.cierra();
    return conserva;
}

// A scratch value as SQL text; a NULL one fails (logged) and gives nothing.
bool ValorSql(const Migracion& m, Apartado& apartado, const char* campo, std::string& texto) {
    return m.registra([&] { texto = m.textoSql(platform::CStr(apartado.valor(campo))); });
}

// Pass 1: a listed marked package with no flagged line and no line holding a
// marked package loses its mark, at once, so later packages see it unmarked.
void DesmarcaPaquetes(const Migracion& m, const PaquetesPrimerPaso& paquetes) {
    MarcasDelRecorrido marcas{paquetes, {}};
    for (const std::string& codigo : paquetes.codigos) {
        const std::string paquete = m.textoSql(codigo);
        if (ConservaMarca(m, paquete, marcas)) continue;
        if (m.ejecuta("UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE COD1_PAQ='" + paquete + "';")) {
            marcas.desmarcados.push_back(codigo);
        }
    }
}

// Pass 2: the packages that kept their mark are no longer listed as modifiers.
// A pass whose collection fails (logged) changes nothing.
void RetiraListados(const Migracion& m) {
    Apartado marcados({"COD_PAQ"});
    if (!m.registra([&] { marcados.copia(m.cn(), kPaquetesMarcadosListados, {{"COD_PAQ", "COD1_PAQ"}}); })) return;
    marcados.recorre([&] {
        std::string paquete;
        if (ValorSql(m, marcados, "COD_PAQ", paquete)) {
            m.ejecuta("DELETE FROM tblModificadores WHERE COD_ART='" + paquete + "';");
        }
    });
}

// Pass 3: the lines holding a marked package lose their three modifier flags.
void LimpiaRenglones(const Migracion& m) {
    Apartado renglones({"COD_ART", "COD_PAQ"});
    const bool recolectados = m.registra([&] {
        renglones.copia(m.cn(), kRenglonesConPaqueteMarcado, {{"COD_PAQ", "PAQPADRE"}, {"COD_ART", "PAQMODIF"}});
    });
    if (!recolectados) return;
    renglones.recorre([&] {
        std::string paquete;
        std::string articulo;
        if (ValorSql(m, renglones, "COD_PAQ", paquete) && ValorSql(m, renglones, "COD_ART", articulo)) {
            m.ejecuta("UPDATE tblRenPaquetes SET MODIF_OPC=0,MODIF_INT=0,MODIF_LISTA=0 WHERE COD1_PAQ='" + paquete +
                      "' AND COD1_ART='" + articulo + "';");
        }
    });
}

}  // namespace

void ModificarEstructura55(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura55", RutaLog);
    m.cambiaAnchoTexto("tblParametrosGenerales", "FE_CONTRASENA", 255);
    m.retiraColumna("tblEmpresa", "TC_PROV");
    m.retiraColumna("tblEmpresa", "TC_ID");
    // 5.4 has already dropped it, unless its drop failed.
    m.retiraColumna("tblEmpresa", "DIR2_EMP");
    m.ejecuta("UPDATE tblCiudad SET MUN_CID=DES_CID WHERE MUN_CID='';");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_PAC=0;");
    m.escribeVersion(550);
}

void ActualizaCamposVersion55(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion55", RutaLog);
    Apartado listados({"COD_PAQ"});
    // Collecting the first pass logs nothing; when it fails no pass runs.
    if (!platform::silent([&] { listados.copia(cn, kPaquetesMarcadosListados, {{"COD_PAQ", "COD1_PAQ"}}); })) {
        m.escribeVersionSinControl(550);
        return;
    }
    const PaquetesPrimerPaso paquetes = PaquetesDelRecorrido(m, listados);
    DesmarcaPaquetes(m, paquetes);
    listados.cierra();
    RetiraListados(m);
    LimpiaRenglones(m);
    LimpiaRegistros(m, paquetes);
    m.escribeVersion(550);
}
