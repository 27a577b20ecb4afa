/*
 * Builds the SQL that looks for, inserts and deletes a card-payment provider by code, with names
 * and sites held in one private switch, and repoints provider 4 at its test site. Only
 * InsercionProveedorTC goes through the switch, so only it rejects codes outside 1 to 4.
 */
#include "migrations/version6_7/ProveedoresTC.h"

#include <stdexcept>

#include "migrations/Migracion.h"

namespace migraciones {

namespace {

struct ProveedorTC {
    const char* nombre;
    const char* sitio;
};

ProveedorTC Proveedor(int codigo) {
    switch (codigo) {
        case 1: return {"MerchantWARE®", ""};
        case 2: return {"ProsePago®", ""};
        case 3: return {"SmartPayment®", ""};
        case 4: return {"Moneris®", kSitioPruebasProveedor4};
        // Any other code throws std::out_of_range before any SQL is built, so no row is made for
        // an unknown provider.
        default: throw std::out_of_range("no card provider " + std::to_string(codigo));
    }
}

}  // namespace

std::string ConsultaProveedorTC(int codigo) {
    return "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=" + std::to_string(codigo) + ";";
}

std::string InsercionProveedorTC(int codigo) {
    const ProveedorTC proveedor = Proveedor(codigo);
    return "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES (" +
           std::to_string(codigo) + ",'" + proveedor.nombre + "','" + proveedor.sitio + "','');";
}

std::string BorradoProveedorTC(int codigo) {
    return "DELETE FROM tblProveedoresTC WHERE COD_PROVTC=" + std::to_string(codigo) + ";";
}

void ApuntaProveedor4APruebas(const Migracion& m) {
    const std::string sitio = kSitioPruebasProveedor4;
    m.ejecutaSinControl("UPDATE tblProveedoresTC SET SITIO_PROVTC='" + sitio + "' WHERE COD_PROVTC=4;");
    m.ejecutaSinControl("UPDATE tblParametrosGenerales SET TC_IDSITIO='" + sitio + "' WHERE TC_SERVICIO=4;");
}

}  // namespace migraciones
