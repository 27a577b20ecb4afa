// The sample database that scripts/demo updates ("generador_suite_v50 demo"):
// a 5.0 database as the suite's programs left it, with realistic data, brought
// to the shipped catalog's version by the window's run, as the operator does it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/frmActIngreso.h"
#include "SuiteV50.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"
#include "support/CatalogFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

// The operator accepts every box; the boxes are kept to be looked at afterwards.
class OperadorQueAcepta : public testsupport::ScriptedOperator {
public:
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        answerNextBox(platform::vbOK);
        return ScriptedOperator::MsgBox(prompt, style, title);
    }
};

TEST(MuestraDemo, RunsToTheCatalogVersionWithItsBoxesAndAnEmptyLog) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(generador::SuiteV50(generador::kEscalaDemo));
    OperadorQueAcepta operador;
    frmActIngreso ventana(operador);
    ventana.Form_Load();
    controles::Selecciona(ventana.optTipoBD, 1);
    ventana.optTipoBD_Click(1);
    ventana.cmbDSNList.Clear();
    ventana.cmbDSNList.AddItem(db.name());
    ventana.cmbDSNList.ListIndex = 0;
    ventana.cmbDSNList_Click();

    const char* const kFilas =
        "SELECT (SELECT COUNT(*) FROM tblCatClientes), (SELECT COUNT(*) FROM tblAuxCaja), (SELECT COUNT(*) FROM "
        "tblCortes), (SELECT COUNT(*) FROM tblComprasEnc), (SELECT COUNT(*) FROM tblComprasRen);";
    const std::string filasAntes = db.query(kFilas);
    ASSERT_EQ(filasAntes.substr(0, filasAntes.find('\t')),
              std::to_string(generador::CuentasDe(generador::kEscalaDemo).clientes));

    ventana.cmdOpc_Click(0);

    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_EQ(db.query(kFilas), filasAntes);
    // A sound 5.0 database updates without a single log record: nothing the
    // chain retires earlier is dropped again, and no option lands on a held place.
    if (!ventana.RutaLog.empty()) {
        for (const pruebas::Registro& registro : pruebas::RegistrosDe(ventana.RutaLog)) {
            ADD_FAILURE() << registro.encabezado << registro.numero << " " << registro.descripcion;
        }
    }
    std::vector<std::string> cajas;
    for (const auto& caja : operador.boxes()) cajas.push_back(caja.text.substr(0, caja.text.find('\r')));
    std::vector<std::string> esperadas = {
        "La base de datos fue actualizada a la versión 9.9.3", "La empresa quedó registrada con régimen ",
        "SI MANEJA MOVIMIENTOS DEL MÓDULO DE COMPRAS, ES NECESARIO QUE EJECUTE LA UTILERÍA PARA ACTUALIZAR LOS "
        "CÓDIGOS DE IMPUESTOS."};
    EXPECT_EQ(cajas, esperadas);
}

}  // namespace
