#pragma once
// The reserved global-sale articles ('YQ_CFDI33_GLOBAL_SAT',
// 'YQ_CFDI_PUBLICOG_SAT') as the migration 8.0 and the default-records check of
// 8.2 to 8.4 write them: the article row, whose columns follow the target
// version and to the columns the table has, and its unit row 'ACT'.

#include <string>

namespace migraciones {

class Migracion;

// The article row's two date literals, made on a clsBaseDatos of their own:
// today (kind 0) and 1 January 1800 at the current clock time (kind 2). A
// literal that cannot be made is logged under the procedure's label and left
// empty, so the row built with it fails and is logged too.
struct FechasArticulo {
    std::string hoy;
    std::string vacia;
};
FechasArticulo FechasArticuloReservado(const Migracion& m);

// "INSERT INTO tblCatArticulos (...) VALUES ('<codigo>','VENTA GLOBAL','VENTA GLOBAL',1,...);":
// 'VENTA GLOBAL', currency 1, company 1, today in its four dates and 0 or ''
// elsewhere; from 800 on the product key '01010101', from 890 on also
// ES_ANTIBIOTICO 0, FEC_CAMBIO the empty date and IMGBIT_ART ''.
std::string InsercionArticuloReservado(const std::string& codigo, short VerDestino, const FechasArticulo& fechas);

// "INSERT INTO tblUndCosPreArt (...) VALUES ('ACT','<codigo>',1,0,0,'',0,0,0,0,''...)" with no
// closing semicolon: unit 'ACT', equivalence 1, the rest 0 or ''. PCIO_PUNTOS is
// written from the target `desdePuntos` on, PRE_MAX from `desdeMaximo` on.
constexpr short kNingunaVersion = 32767;  // a column that no target version writes
std::string InsercionUnidadReservada(const std::string& codigo, short VerDestino, short desdePuntos,
                                     short desdeMaximo);

// The target versions whose column sets the tables can take: VerDestino,
// lowered below 890 when tblCatArticulos lacks ES_ANTIBIOTICO, FEC_CAMBIO or
// IMGBIT_ART and below 800 when it lacks CVE_CFDI; below `desdeMaximo` when
// tblUndCosPreArt lacks PRE_MAX and below `desdePuntos` when it lacks
// PCIO_PUNTOS. A run that starts at a check's own version reaches it before
// any catalog pass, so the newer columns may not be there yet. The columns
// are read (silently) from an empty query; a table that cannot be read, or
// shows no COD1_ART, keeps VerDestino, and the insert then fails and is logged.
short VersionArticuloAdmitida(const Migracion& m, short VerDestino);
short VersionUnidadAdmitida(const Migracion& m, short VerDestino, short desdePuntos, short desdeMaximo);

}  // namespace migraciones
