#pragma once
// What the end-to-end tests of the version chain share: the shipped catalog's
// sources, one run of the real dispatcher as the window starts it, and a
// database's whole content as text.

#include <string>
#include <vector>

#include "console/ContextoPaso.h"
#include "console/frmActIngreso.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "support/CatalogFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace pruebas {

// The text of tests/fixtures/suite_v58.sql: a database at 5.8.
std::string SemillaV58();

// The shipped catalog's sources, in the order the build reads them.
std::string CatalogoDistribuido();

// Everything in the database, table by table (rows sorted), as text.
std::string Contenido(const testsupport::ScratchDatabase& db);

// A 5.8 database (the seed followed by `ajustes`) completed from the shipped
// catalog as a step's catalog pass leaves it, with a connection open on it.
class BaseCompletada {
public:
    explicit BaseCompletada(const std::string& ajustes = {});

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
    platform::Connection cn;
};

// A database made from a seed, with every table MyISAM when asked, as
// databases first made on old MySQL servers hold them: so is every table a
// run creates (its data source's sessions default to MyISAM).
struct Base {
    Base(const std::string& semilla, bool myisam);
    testsupport::ScratchDatabase db;
};

// MySQL chosen and the data source picked in the window, as the operator does it.
void EligeOrigenMySql(frmActIngreso& ventana, const std::string& dsn);

// One run of the dispatcher over the main database on MySQL, as the window starts it.
class Corrida {
public:
    explicit Corrida(const testsupport::ScratchDatabase& db, std::string RutaImagenes = "C:\\Suite");

    bool corre(short F, short T);
    // The same with these kinds ticked (0 the main database, 11, 12, 10 the companions).
    bool corre(short F, short T, std::vector<short> tipos);
    // The versions whose steps announced themselves, in order ("5.9.0", "6.0", …).
    std::vector<std::string> pasos() const;
    // The log's records as "<heading><number>".
    std::vector<std::string> registros() const;

    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    Bitacora log;

private:
    std::string cadena_;
};

}  // namespace pruebas
