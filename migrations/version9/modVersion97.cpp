#include "migrations/version9/modVersion97.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "database/clsBaseDatos.h"
#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "migrations/version9/MontoExacto.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

using migraciones::Migracion;

namespace {

// VB's "Division by zero", raised where a line's quantity of 0 divides its tax amount.
constexpr long kDivisionEntreCero = 11;

// ---- 9.7: the electronic-invoice flags and the withholding columns (untrapped) ----

// The codes of the IEPS taxes not integrated in the price, joined by commas ("5,7"; none gives "").
std::string ImpuestosIepsNoIntegrados(platform::Connection& cn) {
    platform::Recordset rs;
    rs.Open("SELECT COD_IMP FROM tblImpuestos WHERE (TIPO_IMP=2) AND (INTEGRA_IMP=0);", cn);
    std::string lista;
    for (; !rs.EOF(); rs.MoveNext()) {
        if (!lista.empty()) lista += ',';
        lista += migraciones::TextoONada(rs.Fields("COD_IMP").Value());
    }
    rs.Close();
    return lista;
}

// The TOTRENFACT of a count query; nothing when it returns no row.
std::optional<std::int32_t> Cuenta(platform::Connection& cn, const std::string& sql) {
    const std::optional<platform::Variant> total = platform::untrappedFirstValue(cn, sql, "TOTRENFACT");
    if (!total) return std::nullopt;
    return platform::CLng(*total);
}

std::string Banderas(int integra, int desglosa, const std::string& folio) {
    return "UPDATE tblFacturasEnc SET FE_INTEIMP=" + std::to_string(integra) +
           ",FE_DESGIEPS=" + std::to_string(desglosa) + " WHERE FOLIO_FAC='" + folio + "';";
}

// The flags of one invoice of the derivation set, from the taxes of its lines.
void DerivaBanderas(platform::Connection& cn, const std::string& folio, const std::string& iepsNoIntegrados) {
    if (iepsNoIntegrados.empty()) {
        cn.Execute(Banderas(0, 0, folio));
        return;
    }
    const auto gravadas = Cuenta(cn,
                                 "SELECT COUNT(FOLIO_FAC) AS TOTRENFACT FROM tblFacturasRen WHERE (IMP1_ART<>0 OR "
                                 "IMP2_ART<>0) AND (FOLIO_FAC='" +
                                     folio + "');");
    if (!gravadas) return;
    if (*gravadas == 0) {
        cn.Execute(Banderas(1, 0, folio));
        return;
    }
    const auto conIeps =
        Cuenta(cn, "SELECT COUNT(FOLIO_FAC) AS TOTRENFACT FROM tblFacturasRen WHERE (IMP1_ART IN(" + iepsNoIntegrados +
                       ") OR IMP2_ART IN(" + iepsNoIntegrados + ")) AND (FOLIO_FAC='" + folio + "');");
    if (!conIeps) return;
    cn.Execute(Banderas(0, *conIeps == 0 ? 0 : 1, folio));
}

void DerivaBanderasFacturas(platform::Connection& cn, MotorBD TipoBD) {
    cn.Execute("UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (IMPORTE_CRED=0);");
    cn.Execute("UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (FEC_FAC <= '2020-12-31');");
    cn.Execute("UPDATE tblFacturasEnc SET FE_INTEIMP=0,FE_DESGIEPS=1 WHERE (FEC_FAC > '2020-12-31' AND STS_DOC=4);");
    const std::string iepsNoIntegrados = ImpuestosIepsNoIntegrados(cn);
    platform::Recordset facturas;
    facturas.Open(
        "SELECT FOLIO_FAC FROM tblFacturasEnc WHERE (IMPORTE_CRED<>0) AND (FEC_FAC > '2020-12-31') AND "
        "(STS_DOC<>4);",
        cn);
    for (; !facturas.EOF(); facturas.MoveNext()) {
        // A folio with an apostrophe must still reach its invoice: a refused statement here ends the run.
        const std::string folio = TextoSql(platform::CStr(facturas.Fields("FOLIO_FAC").Value()), TipoBD);
        DerivaBanderas(cn, folio, iepsNoIntegrados);
    }
    facturas.Close();
}

void LlenaRetencionesFacturas(platform::Connection& cn) {
    for (const char* columna : {"PORC_RETIVA", "IMP_RETIVA", "PORC_RETISR", "IMP_RETISR"}) {
        cn.Execute(std::string("UPDATE tblFacturasEnc SET ") + columna + "=0 WHERE " + columna + " IS NULL;");
    }
    for (const char* columna : {"IMP_RETIVA", "IMP_RETISR"}) {
        cn.Execute(std::string("UPDATE tblFacturasRen SET ") + columna + "=0 WHERE " + columna + " IS NULL;");
    }
}

// ---- withholdings of invoiced notes ----

struct NotaConRetencion {
    std::string folio;  // as read
    std::string clave;  // the folio as SQL text
    platform::Variant porcentajeIva;
    platform::Variant porcentajeIsr;
};

bool CargoSinRetencion(platform::Connection& cn, const std::string& folio) {
    return platform::untrappedHasRows(
        cn, "SELECT BASE_RETIVA FROM tblEncCargosAbonos WHERE (FOL_DOC='" + folio +
                "' AND CON_GRL='CCLI' AND COD_CON='NCAR') AND (BASE_RETIVA=0 AND IMP_RETIVA=0 AND BASE_RETISR=0 AND "
                "IMP_RETISR=0);");
}

// The notes whose charge still has its four withholding fields at 0, read before anything is written.
std::vector<NotaConRetencion> NotasConRetencion(platform::Connection& cn, MotorBD TipoBD) {
    std::vector<NotaConRetencion> notas;
    platform::Recordset rs;
    rs.Open(
        "SELECT tblNotasPorFactura.FOLIO_NV,PORC_RETIVA,PORC_RETISR FROM tblNotasPorFactura INNER JOIN "
        "tblFacturasEnc ON tblNotasPorFactura.FOLIO_FACT=tblFacturasEnc.FOLIO_FAC WHERE PORC_RETIVA>0 OR "
        "PORC_RETISR>0;",
        cn);
    for (; !rs.EOF(); rs.MoveNext()) {
        const std::string folio = platform::CStr(rs.Fields("FOLIO_NV").Value());
        const std::string clave = TextoSql(folio, TipoBD);
        if (!CargoSinRetencion(cn, clave)) continue;
        notas.push_back({folio, clave, platform::CCur(rs.Fields("PORC_RETIVA").Value()),
                         platform::CCur(rs.Fields("PORC_RETISR").Value())});
    }
    rs.Close();
    return notas;
}

// The two bases of a note, each currency: rounded to four decimals after every term.
struct BasesRetencion {
    platform::Decimal iva{"0"};
    platform::Decimal isr{"0"};
};

// The failures a line's own values raise (NULL, a quantity of 0, a value out
// of range, a text that is no number), as opposed to the database's.
bool EsFallaDeValor(const platform::Error& error) {
    switch (error.Number()) {
        case platform::vb::errOverflow:
        case kDivisionEntreCero:
        case platform::vb::errTypeMismatch:
        case platform::vb::errInvalidUseOfNull: return true;
        default: return false;
    }
}

// The tax amount of the slot when its tax makes up the IVA base; nothing otherwise.
std::optional<platform::Variant> ImpuestoDeBaseIva(platform::Connection& cn, platform::Recordset& linea,
                                                  const char* codigo, const char* importe) {
    if (!EsIVANoIntegrado(cn, platform::CInt(linea.Fields(codigo).Value()))) return std::nullopt;
    return linea.Fields(importe).Value();
}

// The bases with the line added, computed exactly from the stored values:
// ISR base + price x (quantity - returned), and for each tax of the line that
// passes EsIVANoIntegrado, IVA base + tax amount / quantity x (quantity - returned),
// the part of the tax that falls on the quantity not returned.
BasesRetencion SumaLinea(platform::Connection& cn, platform::Recordset& linea, const BasesRetencion& bases) {
    const migraciones::MontoExacto precio(linea.Fields("PCIO_VEN").Value());
    const migraciones::MontoExacto cantidad(linea.Fields("CAN_ART").Value());
    const migraciones::MontoExacto noDevuelta = cantidad - migraciones::MontoExacto(linea.Fields("CAN_DEV").Value());
    BasesRetencion suma;
    suma.isr = (migraciones::MontoExacto(bases.isr) + precio * noDevuelta).moneda();
    suma.iva = bases.iva;
    for (const auto& [codigo, importe] : {std::pair{"COD1_IMP", "IMP1_REG"}, std::pair{"COD2_IMP", "IMP2_REG"}}) {
        const std::optional<platform::Variant> impuesto = ImpuestoDeBaseIva(cn, linea, codigo, importe);
        if (!impuesto) continue;
        const migraciones::MontoExacto base(suma.iva);
        suma.iva = (base * cantidad + migraciones::MontoExacto(*impuesto) * noDevuelta).entre(cantidad);
    }
    return suma;
}

// The line as the log names it: its NUM_REN, or its place among the note's lines.
std::string NombreRenglon(platform::Recordset& linea, int posicion) {
    std::string numero = std::to_string(posicion);
    platform::silent([&] { numero = platform::CStr(linea.Fields("NUM_REN").Value()); });
    return numero;
}

void CalculaRetencionNota(platform::Connection& cn, const Migracion& m, const NotaConRetencion& nota) {
    BasesRetencion bases;
    platform::Recordset lineas;
    lineas.Open("SELECT * FROM tblRenVentas WHERE REF_DOC='" + nota.clave + "';", cn);
    for (int posicion = 1; !lineas.EOF(); lineas.MoveNext(), ++posicion) {
        // A line whose values cannot be computed adds nothing and is logged;
        // it must not keep the notes after it from their withholdings.
        try {
            bases = SumaLinea(cn, lineas, bases);
        } catch (const platform::Error& error) {
            if (!EsFallaDeValor(error)) throw;
            m.anota(platform::Error(error.Number(), "Nota '" + nota.folio + "', renglón " +
                                                        NombreRenglon(lineas, posicion) + ": " +
                                                        error.Description() + "; no entra en las retenciones"));
        }
    }
    lineas.Close();
    const platform::Decimal importeIva =
        (migraciones::MontoExacto(bases.iva) * migraciones::MontoExacto(nota.porcentajeIva))
            .entre(migraciones::MontoExacto(platform::Variant(std::int16_t{100})));
    const platform::Decimal importeIsr =
        (migraciones::MontoExacto(bases.isr) * migraciones::MontoExacto(nota.porcentajeIsr))
            .entre(migraciones::MontoExacto(platform::Variant(std::int16_t{100})));
    cn.Execute("UPDATE tblEncCargosAbonos SET BASE_RETIVA=" + bases.iva.text + ", IMP_RETIVA=" + importeIva.text +
               ", BASE_RETISR=" + bases.isr.text + ", IMP_RETISR=" + importeIsr.text + " WHERE FOL_DOC='" +
               nota.clave + "' AND CON_GRL='CCLI' AND COD_CON='NCAR';");
}

// ---- the general-public invoice article ----

const char* const kArticuloGlobal = "YQ_CFDI_PUBLICOG_SAT";

bool FaltaArticulo(platform::Connection& cn, const std::string& tabla) {
    return !platform::untrappedHasRows(cn,
                                       "SELECT COD1_ART FROM " + tabla + " WHERE COD1_ART='" + kArticuloGlobal + "';");
}

// The first value of a one-column query as an integer; 0 when it returns no row.
std::int16_t PrimerCodigo(platform::Connection& cn, const std::string& sql, const char* campo) {
    const std::optional<platform::Variant> codigo = platform::untrappedFirstValue(cn, sql, campo);
    return codigo ? platform::CInt(*codigo) : std::int16_t{0};
}

void InsertaArticuloGlobal(platform::Connection& cn, MotorBD TipoBD) {
    std::string hoy;
    std::string vacia;
    {
        clsBaseDatos baseDatos;
        hoy = baseDatos.GeneraFecHr(0, platform::Now(), TipoBD);
        vacia = baseDatos.GeneraFecHr(2, platform::DateTime{1800, 1, 1}, TipoBD);
    }
    cn.Execute(
        "INSERT INTO tblCatArticulos (COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,EXI_ACT,"
        "ARCHIVO,ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,REST_PTOS,COD_EMPRESA,"
        "VTA_SOLOBASE,ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2,CVE_CFDI,ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) VALUES "
        "('YQ_CFDI_PUBLICOG_SAT','VENTA GLOBAL','VENTA GLOBAL',1,0,0,0,0,'',0," +
        hoy + "," + hoy + "," + hoy + "," + hoy + ",0,0,0,0,1,0,0,1,0,0,'01010101',0," + vacia + ",'');");
}

void InsertaGrupoGlobal(platform::Connection& cn) {
    std::int16_t grupo = PrimerCodigo(cn, "SELECT COD_GPO FROM tblAgrupacionArt ORDER BY COD_GPO;", "COD_GPO");
    std::int16_t agrupacion = 0;
    if (grupo < 1) {
        grupo = 1;
    } else {
        agrupacion = PrimerCodigo(
            cn, "SELECT COD_AGR FROM tblCatAgrupacionArt WHERE COD_GPO=" + std::to_string(grupo) + " ORDER BY COD_AGR;",
            "COD_AGR");
        if (agrupacion == 0) agrupacion = 1;
    }
    cn.Execute("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('YQ_CFDI_PUBLICOG_SAT'," +
               std::to_string(grupo) + "," + std::to_string(agrupacion) + ") ");
}

}  // namespace

void ActualizaCamposVersion97(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                              const std::string& RutaLog) {
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion97", RutaLog);
    m.ejecuta(m.borraTablaSql("tblObsoletos"));
    m.ejecuta(m.borraTablaSql("tblAvisos"));
    m.llenaNulos("tblCatAlmacenes", "SAL_SINEXIST", "1");
    if (VerActual < 970) m.ejecuta("UPDATE tblCatAlmacenes SET SAL_SINEXIST=1 WHERE SAL_SINEXIST=0;");
    m.llenaNulos("tblCatClientes", "REGIMEN", "''");
    m.llenaNulos("tblCatProveedor", "NUM_EXT", "''");
    m.llenaNulos("tblCatProveedor", "NUM_INT", "''");
    m.llenaNulos("tblCatProveedor", "REGIMEN", "''");
    m.ejecuta("UPDATE tblConceptos SET CFDI_PAGO=0 WHERE TIP_MOV='CCLI';");
    m.llenaNulos("tblConceptos", "ES_RETENCION", "0");

    // Untrapped: a failure here ends the run before the version row.
    DerivaBanderasFacturas(cn, TipoBD);
    LlenaRetencionesFacturas(cn);

    m.escribeVersion(970);
}

void ActualizaCamposVersion971(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion971", RutaLog);
    m.llenaNulos("tblFtpAgrupArt", "POR_DES", "0");
    m.escribeVersion(971);
}

void ActualizaCamposVersion972(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion972", RutaLog);
    m.cambiaAnchoTexto("tblFacturasEnc", "USO_CFDI", 4);
    for (const char* columna : {"BASE_RETIVA", "IMP_RETIVA", "BASE_RETISR", "IMP_RETISR"}) {
        m.llenaNulos("tblEncCargosAbonos", columna, "0");
    }
    for (const char* columna : {"PORC_RETIVA", "IMP_RETIVA", "PORC_RETISR", "IMP_RETISR"}) {
        m.llenaNulos("tblEncDevolucion", columna, "0");
    }
    m.llenaNulos("tblRenDevolucion", "IMP_RETIVA", "0");
    m.llenaNulos("tblRenDevolucion", "IMP_RETISR", "0");
    m.llenaNulos("tblFacturasRen", "FE_OBJIMP", "0");
    m.llenaNulos("tblServiciosElec", "XML_AVISOSSMTP", "''");
    m.escribeVersion(972);
}

namespace {

// The filters of the event log: each older value moves into FILTRO_INI or
// FILTRO_FIN where that filter is still empty, and the older column is emptied.
void MueveFiltrosBitacora(const Migracion& m) {
    m.llenaNulos("tblBitacora", "FILTRO_INI", "''");
    m.llenaNulos("tblBitacora", "FILTRO_FIN", "''");
    m.ejecuta(
        "UPDATE tblBitacora SET FILTRO_INI=MA_ORIGEN WHERE (CON_CEP IN('JCTA','JMES','CANR')) AND "
        "(FILTRO_INI='');");
    m.ejecuta(
        "UPDATE tblBitacora SET FILTRO_FIN=MA_DESTINO WHERE (CON_CEP IN('JCTA','JMES','CANR')) AND "
        "(FILTRO_FIN='');");
    m.ejecuta("UPDATE tblBitacora SET MA_ORIGEN='', MA_DESTINO='' WHERE CON_CEP IN('JCTA','JMES','CANR');");
    m.ejecuta("UPDATE tblBitacora SET FILTRO_INI=FOL_CON WHERE (CON_CEP='BPC3') AND (FILTRO_INI='');");
    m.ejecuta("UPDATE tblBitacora SET FILTRO_FIN=FOL_GRL WHERE (CON_CEP='BPC3') AND (FILTRO_FIN='');");
    m.ejecuta("UPDATE tblBitacora SET FOL_CON='', FOL_GRL='' WHERE CON_CEP='BPC3';");
    // The two folios joined with no separator, in each engine's words, a NULL folio
    // counting as empty: MySQL and SQL Server make the whole join NULL otherwise, and
    // the next two statements would then empty both folios (Jet's "&" already skips NULL).
    const std::string folios =
        m.esMySql()    ? " = CONCAT(COALESCE(FOL_CON,''), '',COALESCE(FOL_GRL,''))"
        : m.esAccess() ? " = FOL_CON & FOL_GRL"
                       : " = (COALESCE(CAST(FOL_CON AS VARCHAR),'') + COALESCE(CAST(FOL_GRL AS VARCHAR),''))";
    m.ejecuta("UPDATE tblBitacora SET FILTRO_INI" + folios + " WHERE (CON_CEP='CMCA') AND (FILTRO_INI='');");
    m.ejecuta("UPDATE tblBitacora SET FOL_CON ='' WHERE CON_CEP='CMCA';");
    m.ejecuta("UPDATE tblBitacora SET FOL_GRL ='' WHERE CON_CEP='CMCA';");
    m.ejecuta("UPDATE tblBitacora SET TIP_OPE=3 WHERE CON_CEP='ERCP' AND TIP_OPE=1;");
    m.ejecuta("UPDATE tblBitacora SET MODULO=8 WHERE CON_CEP='CHQE' AND MODULO=7;");
}

}  // namespace

void ActualizaCamposVersion97x(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                               const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion97x", RutaLog);
    MueveFiltrosBitacora(m);
    std::string vacia;
    m.registra([&] { vacia = clsBaseDatos().GeneraFecHr(0, platform::DateTime{1800, 1, 1}, TipoBD); });
    m.llenaNulos("tblFacturaElectronica", "FECHA_CANCELA", "'0001-01-01T00:00:00'");
    m.ejecuta("UPDATE tblFacturaElectronica SET FECHA_CANCELA='0001-01-01T00:00:00' WHERE FECHA_CANCELA='';");
    m.llenaNulos("tblFacturasEnc", "FEC_CANC", vacia);
    // Only MySQL stores the zero date; any other engine would refuse the comparison on every run.
    if (m.esMySql()) m.ejecuta("UPDATE tblFacturasEnc SET FEC_CANC=" + vacia + " WHERE FEC_CANC='0000-00-00';");
    m.ejecuta("UPDATE tblCatUnidades SET DES_UND='PAQUETE (RESERVADA)' WHERE COD_UND='PAQ';");
    m.escribeVersion(975);
}

bool EsIVANoIntegrado(platform::Connection& cn, short codigo) {
    platform::Recordset rs;
    rs.Open("SELECT TIPO_IMP,INTEGRA_IMP FROM tblImpuestos WHERE COD_IMP=" + std::to_string(codigo) + ";", cn);
    bool resultado = false;
    if (!(rs.BOF() && rs.EOF())) {
        const platform::Variant tipo = rs.Fields("TIPO_IMP").Value();
        const platform::Variant integra = rs.Fields("INTEGRA_IMP").Value();
        resultado = !platform::isNull(tipo) && !platform::isNull(integra) && platform::CDbl(tipo) == 1 &&
                    platform::CDbl(integra) == 0;
    }
    rs.Close();
    return resultado;
}

void CalcularRetencionesNotas(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "CalcularRetencionesNotas", RutaLog);
    for (const NotaConRetencion& nota : NotasConRetencion(cn, TipoBD)) CalculaRetencionNota(cn, m, nota);
}

void AgregarArticuloVentaGlobal(platform::Connection& cn, MotorBD TipoBD, short VerDestino) {
    // Every target from 9.5 on takes the same column sets; the caller passes 972 or above.
    (void)VerDestino;
    if (FaltaArticulo(cn, "tblCatArticulos")) InsertaArticuloGlobal(cn, TipoBD);
    if (FaltaArticulo(cn, "tblGpoArticulos")) InsertaGrupoGlobal(cn);
    if (FaltaArticulo(cn, "tblUndCosPreArt")) {
        cn.Execute(
            "INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,"
            "COS_UCO,IMPTO_IMP,COD_BARRAS,PCIO_PUNTOS,PRE_MAX) VALUES ('ACT','YQ_CFDI_PUBLICOG_SAT',1,0,0,'',0,0,"
            "0,0,'',0,0)");
    }
}
