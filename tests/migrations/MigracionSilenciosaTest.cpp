// A procedure that runs wholly under a silent handler: its statements, reads,
// guards and own refusals drop their failures and nothing is logged.
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "platform/Connection.h"
#include "platform/RunLog.h"
#include "support/TestServer.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

TEST(MigracionSilenciosa, DropsEveryFailureAndNeverCutsData) {
    testsupport::ScratchDatabase db(R"(
        CREATE TABLE tblPersonas (ID INT, Nombre VARCHAR(60) NULL);
        INSERT INTO tblPersonas VALUES (1, 'María José Hernández Núñez'), (2, NULL);
    )");
    platform::Connection cn;
    cn.Open(db.connectionString());
    const Migracion m = Migracion::Silenciosa(cn, MotorBD::MySql);

    EXPECT_FALSE(m.ejecuta("ALTER TABLE tblNoExiste DROP COLUMN X;"));
    EXPECT_TRUE(m.llenaNulos("tblPersonas", "Nombre", "''"));
    // A change to 20 would cut the first name: skipped, with no record anywhere.
    m.cambiaAnchoTexto("tblPersonas", "Nombre", 20);
    EXPECT_EQ(db.query("SELECT Nombre FROM tblPersonas ORDER BY ID;"), "María José Hernández Núñez\n\n");
    m.cambiaAnchoTexto("tblPersonas", "Nombre", 100);
    EXPECT_EQ(db.query("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                       "' AND COLUMN_NAME='Nombre';"),
              "varchar(100)\n");

    // A query that cannot run is a guard that holds, and its close fails quietly.
    Consulta faltante = m.consulta("SELECT * FROM tblNoExiste;");
    EXPECT_FALSE(faltante.abierta());
    EXPECT_TRUE(faltante.vacia());
    faltante.cierra();
    m.anota(platform::Error(1, "nada"));
}

TEST(MigracionSilenciosa, OnAClosedConnectionEveryStatementFailsAndNothingRises) {
    platform::Connection cerrada;
    const Migracion m = Migracion::Silenciosa(cerrada, MotorBD::SqlServer);
    EXPECT_FALSE(m.ejecuta("UPDATE tblPersonas SET Nombre='' WHERE Nombre IS NULL;"));
    EXPECT_FALSE(m.registra([] { throw platform::Error(5, "Invalid procedure call or argument"); }));
    EXPECT_NO_THROW(m.escribeVersion(500));
}

}  // namespace
