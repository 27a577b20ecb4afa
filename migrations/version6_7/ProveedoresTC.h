#pragma once
// The card-payment providers 1 to 4 as the migrations from 7.0 on ensure them:
// the query that looks for a provider and the row it gets when missing.

#include <string>

namespace migraciones {

class Migracion;

// "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=<codigo>;"
std::string ConsultaProveedorTC(int codigo);

// "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES (...);"
// for provider 1 'MerchantWARE®', 2 'ProsePago®', 3 'SmartPayment®' (with an
// empty site) or 4 'Moneris®' (with its test server's host); RESP_PROVTC empty.
std::string InsercionProveedorTC(int codigo);

// "DELETE FROM tblProveedoresTC WHERE COD_PROVTC=<codigo>;"
std::string BorradoProveedorTC(int codigo);

// Card provider 4 and every parameters row that uses it (TC_SERVICIO 4) point
// at the provider's test server, whatever site they held. Both untrapped.
void ApuntaProveedor4APruebas(const Migracion& m);

}  // namespace migraciones
