// The menu changes of 9.9.1 and 9.9.2 (the template check by name, the first
// grant, the warehouse menu with its derived grants, the module 70 menu) on
// MariaDB and as the texts SQL Server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "migrations/version9/modVersion99.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// Users of profiles 0 to 3. Profile 0 holds "mnuCatCofepris" at a place of its
// own, and the warehouse options at their old places in both modules; profile 3
// holds "mnuAlmES" in module 10 only; profile 2 has the exit of module 70.
// VEND holds "mnuAlmES" at 61, VEND2 at 60; CAJA\1 holds "mnuHerDepBit" at 201
// and CONTA "mnuCatCofepris" in module 20.
const char* const kSemilla = R"sql(
CREATE TABLE tblUsuarios (COD_USU VARCHAR(10) PRIMARY KEY, TIP_USU SMALLINT);
INSERT INTO tblUsuarios VALUES ('ADMIN', 0), ('CAJA\\1', 1), ('CONTA', 2), ('VEND', 3), ('VEND2', 3);
CREATE TABLE tblPlantillaMenus (COD_PERFIL SMALLINT, ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  TITULO_OPCION VARCHAR(50), ES_RAMA_DE SMALLINT, MODULO_EDICION SMALLINT,
  PRIMARY KEY (COD_PERFIL, ORDEN_MENU, MODULO_EDICION));
INSERT INTO tblPlantillaMenus VALUES
  (0, 150, 'mnuCatCofepris', 'COFEPRIS', 140, 10),
  (0, 61, 'mnuAlmES', 'Entradas', 60, 10), (0, 71, 'mnuAlmKar', 'Kárdex', 60, 10),
  (0, 72, 'mnuAlmFis', 'Inventario físico', 60, 10), (0, 73, 'mnuAlmFisReg', 'Registro', 72, 10),
  (0, 61, 'mnuAlmES', 'Entradas', 60, 11), (0, 71, 'mnuAlmKar', 'Kárdex', 60, 11),
  (3, 61, 'mnuAlmES', 'Entradas', 60, 10),
  (2, 1, 'mnuSalir', 'Salir', 0, 70);
CREATE TABLE tblMenusPV (COD_USUARIO VARCHAR(10), ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  PRIMARY KEY (COD_USUARIO, ORDEN_MENU));
INSERT INTO tblMenusPV VALUES ('ADMIN', 71, 'mnuAlmKar'), ('VEND', 61, 'mnuAlmES'), ('VEND2', 60, 'mnuAlmES'),
  ('CAJA\\1', 201, 'mnuHerDepBit');
CREATE TABLE tblMenusFF LIKE tblMenusPV;
INSERT INTO tblMenusFF VALUES ('VEND', 61, 'mnuAlmES');
CREATE TABLE tblMenusCP LIKE tblMenusPV;
INSERT INTO tblMenusCP VALUES ('CONTA', 143, 'mnuCatCofepris');
CREATE TABLE tblMenusPol LIKE tblMenusPV;
)sql";

// Every test gets a fresh database built from kSemilla, a connection opened on it, and its own
// log.
class MenusVersion99 : public testing::Test {
protected:
    MenusVersion99() : db(kSemilla) { cn.Open(db.connectionString()); }

    // Runs 991 before 992; the first test calls this twice to show that a second pass changes
    // nothing.
    void migra() {
        AgregarOpcionMenu991(cn, MotorBD::MySql, log.ruta());
        AgregarOpcionesMenu992(cn, MotorBD::MySql, log.ruta());
    }

    // Rows come back tab-separated and newline-ended, ordered by profile and place, so the
    // expectations below can be written as plain strings.
    std::string plantillas(int modulo) const {
        return db.query(
            "SELECT COD_PERFIL, ORDEN_MENU, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE FROM tblPlantillaMenus "
            "WHERE MODULO_EDICION=" +
            std::to_string(modulo) + " ORDER BY COD_PERFIL, ORDEN_MENU;");
    }
    std::string usuarios(const char* tabla) const {
        return db.query(std::string("SELECT COD_USUARIO, ORDEN_MENU, NOMBRE_OPCION FROM ") + tabla +
                        " ORDER BY COD_USUARIO, ORDEN_MENU;");
    }
    // A snapshot of every module's templates and every per-user table, compared before and after a
    // repeated run.
    std::string todo() const {
        return plantillas(10) + plantillas(11) + plantillas(20) + plantillas(70) + usuarios("tblMenusPV") +
               usuarios("tblMenusFF") + usuarios("tblMenusCP") + usuarios("tblMenusPol");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(MenusVersion99, BringsTheMenusOfEveryModuleToVersion992) {
    migra();
    // Profile 0's warehouse options move to their new places (71 to 63, 72 to 65, 73 to 66 under
    // 65) and mnuAlmSal is added at 62. Profile 0 keeps mnuCatCofepris at its own place 150
    // because the check is by name, while profile 1 gets it at 147. Profile 3 holds mnuAlmES in
    // module 10, so it gets a derived mnuAlmSal there.
    EXPECT_EQ(plantillas(10),
              "0\t61\tmnuAlmES\tEntradas de Almacén\t60\n"
              "0\t62\tmnuAlmSal\tSalidas de Almacén\t60\n"
              "0\t63\tmnuAlmKar\tKárdex\t60\n"
              "0\t65\tmnuAlmFis\tInventario físico\t60\n"
              "0\t66\tmnuAlmFisReg\tRegistro\t65\n"
              "0\t150\tmnuCatCofepris\tCOFEPRIS\t140\n"
              "0\t180\tmnuTabIngAct\tIngredientes Activos\t160\n"
              "0\t201\tmnuHerDepBit\tDepurar Bitácora\t190\n"
              "1\t62\tmnuAlmSal\tSalidas de Almacén\t60\n"
              "1\t147\tmnuCatCofepris\tDatos COFEPRIS\t140\n"
              "1\t180\tmnuTabIngAct\tIngredientes Activos\t160\n"
              "1\t201\tmnuHerDepBit\tDepurar Bitácora\t190\n"
              "3\t61\tmnuAlmES\tEntradas de Almacén\t60\n"
              "3\t62\tmnuAlmSal\tSalidas de Almacén\t60\n");
    // Module 11 shows only profiles 0 and 1: profile 3 holds no mnuAlmES in this module, so no
    // derived template is made for it.
    EXPECT_EQ(plantillas(11),
              "0\t61\tmnuAlmES\tEntradas de Almacén\t60\n"
              "0\t62\tmnuAlmSal\tSalidas de Almacén\t60\n"
              "0\t63\tmnuAlmKar\tKárdex\t60\n"
              "0\t200\tmnuHerDepBit\tDepurar Bitácora\t190\n"
              "1\t62\tmnuAlmSal\tSalidas de Almacén\t60\n"
              "1\t200\tmnuHerDepBit\tDepurar Bitácora\t190\n");
    EXPECT_EQ(plantillas(20),
              "0\t143\tmnuCatCofepris\tDatos COFEPRIS\t140\n1\t143\tmnuCatCofepris\tDatos COFEPRIS\t140\n");
    const char* const menuPolizas[] = {"1\tmnuSalir\tSalir\t0",
                                       "10\tmnuProcesos\tProcesos\t0",
                                       "11\tmnuProGenPol\tGenerar Pólizas\t10",
                                       "12\tmnuProCons\tConsultar\t10",
                                       "13\tmnuProEnviarPol\tEnviar pólizas\t10",
                                       "30\tmnuCatalogo\tCatálogos\t0",
                                       "31\tmnuCatCuentas\tCuentas\t30",
                                       "32\tmnuCatDiarios\tDiarios\t30",
                                       "33\tmnuCatAsientos\tAsientos\t30",
                                       "60\tmnuConfigura\tConfiguración\t0"};
    std::string esperado;
    for (const char* perfil : {"0", "1", "2"}) {
        for (const char* fila : menuPolizas) esperado += std::string(perfil) + "\t" + fila + "\n";
    }
    // Module 70 ends with the same ten options for each of profiles 0, 1 and 2; profile 2's
    // existing exit at 1 is kept, not doubled.
    EXPECT_EQ(plantillas(70), esperado);

    // First grants to profiles 0 and 1 where nobody held the option; derived grants to VEND only.
    EXPECT_EQ(usuarios("tblMenusPV"),
              "ADMIN\t62\tmnuAlmSal\nADMIN\t63\tmnuAlmKar\nADMIN\t147\tmnuCatCofepris\nADMIN\t180\tmnuTabIngAct\n"
              "CAJA\\1\t62\tmnuAlmSal\nCAJA\\1\t147\tmnuCatCofepris\nCAJA\\1\t180\tmnuTabIngAct\n"
              "CAJA\\1\t201\tmnuHerDepBit\n"
              "VEND\t61\tmnuAlmES\nVEND\t62\tmnuAlmSal\nVEND2\t60\tmnuAlmES\n");
    EXPECT_EQ(usuarios("tblMenusFF"),
              "ADMIN\t62\tmnuAlmSal\nADMIN\t200\tmnuHerDepBit\nCAJA\\1\t62\tmnuAlmSal\nCAJA\\1\t200\tmnuHerDepBit\n"
              "VEND\t61\tmnuAlmES\nVEND\t62\tmnuAlmSal\n");
    // CONTA already held the option at 143, so the count is not zero and no other user is given
    // it.
    EXPECT_EQ(usuarios("tblMenusCP"), "CONTA\t143\tmnuCatCofepris\n");
    // ADMIN, CAJA\1 and CONTA are the users of profiles 0 to 2; each gets all ten module 70
    // options, while the two VEND users of profile 3 get none.
    EXPECT_EQ(db.query("SELECT COD_USUARIO, COUNT(*) FROM tblMenusPol GROUP BY COD_USUARIO ORDER BY COD_USUARIO;"),
              "ADMIN\t10\nCAJA\\1\t10\nCONTA\t10\n");
    EXPECT_TRUE(log.registros().empty());

    // A second pass over the migrated database must leave every table as it is and log nothing.
    const std::string antes = todo();
    migra();
    EXPECT_EQ(todo(), antes);
    EXPECT_TRUE(log.registros().empty());
}

// CONTA holds mnuProCons beforehand, so no one else gets it, while mnuProEnviarPol still goes to
// all three users: one held option does not block the others.
TEST_F(MenusVersion99, EachOptionIsGrantedOnItsOwnCount) {
    db.exec("INSERT INTO tblMenusPol VALUES ('CONTA', 12, 'mnuProCons');");
    AgregarOpcionesMenu992(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPol WHERE NOMBRE_OPCION='mnuProCons';"), "CONTA\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusPol WHERE NOMBRE_OPCION='mnuProEnviarPol';"), "3\n");
}

TEST_F(MenusVersion99, FailuresAreLoggedAndEveryStretchStillRuns) {
    // D'ANGELO, of profile 1, has a quote in his code, and dropping tblMenusPol makes every module
    // 70 grant fail.
    db.exec("INSERT INTO tblUsuarios VALUES ('D''ANGELO', 1); DROP TABLE tblMenusPol;");
    AgregarOpcionMenu991(cn, MotorBD::MySql, log.ruta());
    // D'ANGELO's quote is kept: he gets his row like the others.
    EXPECT_TRUE(pruebas::Encabezados(log).empty());
    // ADMIN, CAJA\1 and D'ANGELO: the three users of profiles 0 and 1.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusPV WHERE ORDEN_MENU=147;"), "3\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusPV WHERE ORDEN_MENU=147 AND COD_USUARIO='D''ANGELO';"), "1\n");

    Bitacora log992;
    AgregarOpcionesMenu992(cn, MotorBD::MySql, log992.ruta());
    const std::vector<long> numeros = log992.numeros();
    // Per option of module 70: the count, its emptiness test, the read of its
    // total, the four inserts of its walk (D'ANGELO's among them), the count's close.
    ASSERT_EQ(numeros.size(), 10u * 8u);
    // Per option, the count, the four inserts and nothing else fail on the missing table: 1 + 4 =
    // 5 records, 50 over ten options. The emptiness test and the close give 2 each (20), and the
    // read of the total gives 1 each (10), which makes 80.
    EXPECT_EQ(std::count(numeros.begin(), numeros.end(), pruebas::kSinTabla), 10 * 5);
    EXPECT_EQ(std::count(numeros.begin(), numeros.end(), platform::ado::adErrObjectClosed), 10 * 2);
    EXPECT_EQ(std::count(numeros.begin(), numeros.end(), platform::ado::adErrItemNotFound), 10);
    // The first option's records appear in the order of its walk: count, emptiness test, read of
    // the total, then the inserts, with the close at index 7.
    EXPECT_EQ(numeros[0], pruebas::kSinTabla);
    EXPECT_EQ(numeros[1], platform::ado::adErrObjectClosed);
    EXPECT_EQ(numeros[2], platform::ado::adErrItemNotFound);
    EXPECT_EQ(numeros[7], platform::ado::adErrObjectClosed);
    EXPECT_EQ(log992.registros()[0].encabezado, "Error en AgregarOpcionesMenu992 :");
    // The templates of module 70 are ensured all the same.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblPlantillaMenus WHERE MODULO_EDICION=70;"), "30\n");
}

// The per-user menu tables without transactions, as databases first made on
// old MySQL servers hold them.
const char* const kMenusMyISAM = R"sql(
ALTER TABLE tblMenusPV ENGINE=MyISAM;
ALTER TABLE tblMenusFF ENGINE=MyISAM;
ALTER TABLE tblMenusCP ENGINE=MyISAM;
ALTER TABLE tblMenusPol ENGINE=MyISAM;
)sql";

// Both procedures as step 9.9.2 calls them, within a run or by themselves,
// stopped right after the `vez`-th statement that starts with `detiene`
// (none: not stopped) as a killed run stops. One that ends logs nothing.
void Menus992(const testsupport::ScratchDatabase& db, bool enCorrida, const std::string& detiene = "", int vez = 0) {
    // CorreProcedimiento reports whether the run was stopped; a new Bitacora per call means each
    // run's log is checked on its own.
    const bool detenida = pruebas::CorreProcedimiento(db.connectionString(), enCorrida, [&](platform::Connection& cn) {
        Bitacora log;
        AgregarOpcionMenu991(cn, MotorBD::MySql, log.ruta());
        AgregarOpcionesMenu992(cn, MotorBD::MySql, log.ruta());
        EXPECT_TRUE(log.registros().empty());
    }, detiene, vez);
    // A non-empty `detiene` must actually be reached and an empty one must never stop the run;
    // otherwise a case would silently test an uninterrupted run.
    EXPECT_EQ(detenida, !detiene.empty());
}

// Orders each table by its first three columns, so whole databases can be compared regardless of
// the order rows were written in.
std::string Menus(const testsupport::ScratchDatabase& db) {
    std::string todo;
    for (const char* tabla : {"tblPlantillaMenus", "tblMenusPV", "tblMenusFF", "tblMenusCP", "tblMenusPol"}) {
        todo += db.query(std::string("SELECT * FROM ") + tabla + " ORDER BY 1, 2, 3;");
    }
    return todo;
}

// On tables without transactions a first grant stopped among its users
// keeps the rows it wrote. Within a run the grant was recorded as under way,
// and the next run completes it from that record and ends as a run that was
// never stopped. Without the record (the grant stopped outside a run, or the
// record gone) nothing tells a grant under way from the shop's own choice:
// the option is held, so nobody else gets it.
TEST(MenusVersion99MyISAM, AFirstGrantStoppedAmongItsUsersIsCompletedOnlyFromTheRunsRecord) {
    // The reference is an uninterrupted run within a run; its ten module 70 options reach all
    // three users of profiles 0 to 2.
    testsupport::ScratchDatabase referencia(std::string(kSemilla) + kMenusMyISAM);
    Menus992(referencia, true);
    EXPECT_EQ(referencia.query("SELECT COD_USUARIO, COUNT(*) FROM tblMenusPol GROUP BY COD_USUARIO ORDER BY 1;"),
              "ADMIN\t10\nCAJA\\1\t10\nCONTA\t10\n");
    struct Caso {
        const char* sentencia;
        int vez;
        const char* titulares;  // the holders of the option the stop cut short
        const char* tras;       // ...as the stop left them
        const char* todos;      // ...as an uninterrupted run leaves them
    };
    // The first case stops after ADMIN's 147 row, the first insert into tblMenusPV. The second
    // stops after CAJA\1's row of place 1. Options are granted by place, three users each, so the
    // 28th tblMenusPol insert is ADMIN's row of place 60, the tenth option.
    const Caso casos[] = {
        {"INSERT INTO tblMenusPV", 1, "SELECT COD_USUARIO FROM tblMenusPV WHERE ORDEN_MENU=147 ORDER BY 1;",
         "ADMIN\n", "ADMIN\nCAJA\\1\n"},
        {"INSERT INTO tblMenusPol", 2, "SELECT COD_USUARIO FROM tblMenusPol WHERE ORDEN_MENU=1 ORDER BY 1;",
         "ADMIN\nCAJA\\1\n", "ADMIN\nCAJA\\1\nCONTA\n"},
        {"INSERT INTO tblMenusPol", 28, "SELECT COD_USUARIO FROM tblMenusPol WHERE ORDEN_MENU=60 ORDER BY 1;",
         "ADMIN\n", "ADMIN\nCAJA\\1\nCONTA\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.sentencia) + " " + std::to_string(caso.vez));
        testsupport::ScratchDatabase enCorrida(std::string(kSemilla) + kMenusMyISAM);
        Menus992(enCorrida, true, caso.sentencia, caso.vez);
        EXPECT_EQ(enCorrida.query(caso.titulares), caso.tras);
        // The stopped run leaves its record of the grant under way; the next run completes the
        // grant from it and clears it.
        EXPECT_NE(pruebas::BloquesEnCurso(enCorrida.name()), "");
        Menus992(enCorrida, true);
        EXPECT_EQ(Menus(enCorrida), Menus(referencia));
        EXPECT_EQ(pruebas::BloquesEnCurso(enCorrida.name()), "");

        testsupport::ScratchDatabase solo(std::string(kSemilla) + kMenusMyISAM);
        // Stopped outside a run there is no record, so the second run treats the option as already
        // held and adds no holder.
        Menus992(solo, false, caso.sentencia, caso.vez);
        Menus992(solo, false);
        EXPECT_EQ(solo.query(caso.titulares), caso.tras);

        testsupport::ScratchDatabase sinRegistro(std::string(kSemilla) + kMenusMyISAM);
        Menus992(sinRegistro, true, caso.sentencia, caso.vez);
        // Deleting the record makes a stopped run look like the shop's own choice, and again
        // nobody else is given the option.
        sinRegistro.exec("DELETE FROM tblActualizacionEnCurso;");
        Menus992(sinRegistro, true);
        EXPECT_EQ(sinRegistro.query(caso.titulares), caso.tras);
        // The reference's full holder list proves the stop really left the option short of its
        // users.
        EXPECT_EQ(referencia.query(caso.titulares), caso.todos);
    }
}

// What the shop decided stays: an option that a user outside the grant's
// profiles holds is given to nobody else, and options the shop took from
// users after 9.9.2 are not given back by a run that does the step again.
TEST(MenusVersion99MyISAM, TheShopsOwnChoicesAreLeftAsTheyAre) {
    // VEND is of profile 3, outside the grant's profiles, yet holding mnuSalir at 1 keeps the
    // three others from getting it. Place 10 still goes to all three.
    testsupport::ScratchDatabase db(std::string(kSemilla) + kMenusMyISAM +
                                    "INSERT INTO tblMenusPol VALUES ('VEND', 1, 'mnuSalir');");
    Menus992(db, true);
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPol WHERE ORDEN_MENU=1 ORDER BY 1;"), "VEND\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusPol WHERE ORDEN_MENU=10;"), "3\n");

    // The shop takes away two options after 9.9.2; a run that does the step again must not give
    // them back.
    db.exec("DELETE FROM tblMenusPol WHERE COD_USUARIO='CONTA' AND ORDEN_MENU=12;"
            "DELETE FROM tblMenusPol WHERE COD_USUARIO='ADMIN' AND ORDEN_MENU=13;");
    const std::string antes = Menus(db);
    Menus992(db, true);
    EXPECT_EQ(Menus(db), antes);
}

// A run from 9.9.0: the step renames "mnuProGenJson" at 13 to
// "mnuProEnviarPol" (its template row and the one user who held it, ADMIN,
// the first of the grant's users) before it calls the procedures. The option
// is then held, so nobody else is given it; only its template rows of
// profiles 1 and 2 are added.
TEST(MenusVersion99Renombrada, TheRenamedOptionHeldByOneUserIsGivenToNobodyElse) {
    // The same outcome is expected whether or not the procedures run within a run.
    for (const bool enCorrida : {false, true}) {
        SCOPED_TRACE(enCorrida ? "within a run" : "by itself");
        testsupport::ScratchDatabase db(std::string(kSemilla) +
                                        "INSERT INTO tblPlantillaMenus VALUES (0, 13, 'mnuProGenJson', 'Generar JSON', "
                                        "10, 70);"
                                        "INSERT INTO tblMenusPol VALUES ('ADMIN', 13, 'mnuProGenJson');");
        // Does the step's rename before the procedures run, on both the template row and ADMIN's
        // row.
        db.exec("UPDATE tblPlantillaMenus SET NOMBRE_OPCION='mnuProEnviarPol',TITULO_OPCION='Enviar pólizas' WHERE "
                "NOMBRE_OPCION='mnuProGenJson' AND ORDEN_MENU=13;"
                "UPDATE tblMenusPol SET NOMBRE_OPCION='mnuProEnviarPol' WHERE NOMBRE_OPCION='mnuProGenJson';");
        Menus992(db, enCorrida);
        EXPECT_EQ(db.query("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusPol WHERE ORDEN_MENU=13;"),
                  "ADMIN\tmnuProEnviarPol\n");
        EXPECT_EQ(db.query("SELECT COD_PERFIL, NOMBRE_OPCION, TITULO_OPCION FROM tblPlantillaMenus WHERE "
                           "MODULO_EDICION=70 AND ORDEN_MENU=13 ORDER BY COD_PERFIL;"),
                  "0\tmnuProEnviarPol\tEnviar pólizas\n1\tmnuProEnviarPol\tEnviar pólizas\n"
                  "2\tmnuProEnviarPol\tEnviar pólizas\n");
        // The other options of module 70 go to all three users.
        EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusPol;"), "28\n");
    }
}

// The warehouse options where the suite had them before 9.9.2, each one place
// before its new one (mnuAlmSeg at 68 from 5.4, mnuAlmFisCont at 69 and 67 from 7.4).
const char* const kAlmacenAntes = R"sql(
CREATE TABLE tblUsuarios (COD_USU VARCHAR(10) PRIMARY KEY, TIP_USU SMALLINT);
INSERT INTO tblUsuarios VALUES ('ADMIN', 0), ('JEFA', 1);
CREATE TABLE tblPlantillaMenus (COD_PERFIL SMALLINT, ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  TITULO_OPCION VARCHAR(50), ES_RAMA_DE SMALLINT, MODULO_EDICION SMALLINT,
  PRIMARY KEY (COD_PERFIL, ORDEN_MENU, MODULO_EDICION));
INSERT INTO tblPlantillaMenus VALUES
  (0, 61, 'mnuAlmES', 'Entradas', 60, 10), (0, 62, 'mnuAlmKar', 'Kardex', 60, 10), (0, 63, 'mnuAlmPaq', 'Paq', 60, 10),
  (0, 64, 'mnuAlmFis', 'Fis', 60, 10), (0, 65, 'mnuAlmFisReg', 'Reg', 64, 10), (0, 66, 'mnuAlmFisAcum', 'Acum', 64, 10),
  (0, 67, 'mnuAlmFisProd', 'Prod', 64, 10), (0, 68, 'mnuAlmSeg', 'Seg', 60, 10), (0, 69, 'mnuAlmFisCont', 'Cont', 64, 10),
  (0, 61, 'mnuAlmES', 'Entradas', 60, 11), (0, 62, 'mnuAlmKar', 'Kardex', 60, 11), (0, 63, 'mnuAlmFis', 'Fis', 60, 11),
  (0, 64, 'mnuAlmFisReg', 'Reg', 63, 11), (0, 65, 'mnuAlmFisAcum', 'Acum', 63, 11), (0, 66, 'mnuAlmFisProd', 'Prod', 63, 11),
  (0, 67, 'mnuAlmFisCont', 'Cont', 63, 11);
CREATE TABLE tblMenusPV (COD_USUARIO VARCHAR(10), ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  PRIMARY KEY (COD_USUARIO, ORDEN_MENU));
INSERT INTO tblMenusPV VALUES ('ADMIN', 61, 'mnuAlmES'), ('ADMIN', 62, 'mnuAlmKar'), ('ADMIN', 63, 'mnuAlmPaq'),
  ('ADMIN', 64, 'mnuAlmFis'), ('ADMIN', 65, 'mnuAlmFisReg'), ('ADMIN', 66, 'mnuAlmFisAcum'),
  ('ADMIN', 67, 'mnuAlmFisProd'), ('ADMIN', 68, 'mnuAlmSeg'), ('ADMIN', 69, 'mnuAlmFisCont'),
  ('JEFA', 62, 'mnuAlmKar'), ('JEFA', 64, 'mnuAlmFis');
CREATE TABLE tblMenusFF LIKE tblMenusPV;
INSERT INTO tblMenusFF VALUES ('ADMIN', 62, 'mnuAlmKar'), ('ADMIN', 63, 'mnuAlmFis'), ('ADMIN', 64, 'mnuAlmFisReg'),
  ('ADMIN', 67, 'mnuAlmFisCont');
CREATE TABLE tblMenusCP LIKE tblMenusPV;
CREATE TABLE tblMenusPol LIKE tblMenusPV;
)sql";

// Every option from 62 up moves one place in each per-user table, and mnuAlmSal is added at 62.
TEST(MenusVersion99Almacen, EveryOptionReachesItsNewPlaceAndASecondRunChangesNothing) {
    testsupport::ScratchDatabase db(kAlmacenAntes);
    platform::Connection cn;
    cn.Open(db.connectionString());
    const auto lugares = [&](const char* tabla) {
        return db.query(std::string("SELECT COD_USUARIO, ORDEN_MENU, NOMBRE_OPCION FROM ") + tabla +
                        " WHERE NOMBRE_OPCION LIKE 'mnuAlm%' ORDER BY COD_USUARIO, ORDEN_MENU;");
    };
    Bitacora log;
    AgregarOpcionesMenu992(cn, MotorBD::MySql, log.ruta());
    // JEFA is of profile 1 and holds no mnuAlmES, so the mnuAlmSal she gets comes from the first
    // grant to profiles 0 and 1, not from a derived grant.
    EXPECT_EQ(lugares("tblMenusPV"),
              "ADMIN\t61\tmnuAlmES\nADMIN\t62\tmnuAlmSal\nADMIN\t63\tmnuAlmKar\nADMIN\t64\tmnuAlmPaq\n"
              "ADMIN\t65\tmnuAlmFis\nADMIN\t66\tmnuAlmFisReg\nADMIN\t67\tmnuAlmFisAcum\nADMIN\t68\tmnuAlmFisProd\n"
              "ADMIN\t69\tmnuAlmSeg\nADMIN\t70\tmnuAlmFisCont\nJEFA\t62\tmnuAlmSal\nJEFA\t63\tmnuAlmKar\n"
              "JEFA\t65\tmnuAlmFis\n");
    EXPECT_EQ(lugares("tblMenusFF"),
              "ADMIN\t62\tmnuAlmSal\nADMIN\t63\tmnuAlmKar\nADMIN\t64\tmnuAlmFis\nADMIN\t65\tmnuAlmFisReg\n"
              "ADMIN\t68\tmnuAlmFisCont\nJEFA\t62\tmnuAlmSal\n");
    // mnuAlmFisCont lands at 70 under 65 in module 10 and at 68 under 64 in module 11, each under
    // its parent's new place.
    EXPECT_EQ(db.query("SELECT ORDEN_MENU, ES_RAMA_DE FROM tblPlantillaMenus WHERE COD_PERFIL=0 AND "
                       "NOMBRE_OPCION='mnuAlmFisCont' ORDER BY MODULO_EDICION;"),
              "70\t65\n68\t64\n");
    EXPECT_TRUE(log.registros().empty());

    const std::string plantillas = db.query("SELECT * FROM tblPlantillaMenus ORDER BY 1, 2, 6;");
    const std::string pv = lugares("tblMenusPV"), ff = lugares("tblMenusFF");
    // The moves set absolute places by option name, so a second run finds every option already
    // there and changes nothing.
    AgregarOpcionesMenu992(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblPlantillaMenus ORDER BY 1, 2, 6;"), plantillas);
    EXPECT_EQ(lugares("tblMenusPV"), pv);
    EXPECT_EQ(lugares("tblMenusFF"), ff);
}

// Only the checks answered here return rows: profile 1 already has the template in module 10,
// nobody holds 147 in tblMenusPV, CONTA holds 143 in tblMenusCP. Checks left unanswered are
// followed by their insert in the expected texts.
TEST(MenusVersion99Textos, TheCofeprisOptionAsSqlServerReceivesIt) {
    testsupport::RecordingServer servidor;
    servidor.answer(
        "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=1) AND "
        "(MODULO_EDICION=10) ORDER BY ORDEN_MENU;",
        testsupport::table({"COD_PERFIL"}, {{std::int16_t{1}}}));
    servidor.answer(
        "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusPV WHERE (ORDEN_MENU=147) AND "
        "(NOMBRE_OPCION='mnuCatCofepris');",
        testsupport::table({"TOT_REGS"}, {{std::int32_t{0}}}));
    servidor.answer(
        "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusCP WHERE (ORDEN_MENU=143) AND "
        "(NOMBRE_OPCION='mnuCatCofepris');",
        testsupport::table({"TOT_REGS"}, {{std::int32_t{3}}}));
    servidor.answer("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU IN (0,1);",
                    testsupport::table({"COD_USU"}, {{std::string("ADMIN")}, {std::string("CAJA\\1")}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    // From 9.9.2 itself: the options are not new, and nothing looks at a grant under way.
    AgregarOpcionMenu991(cn, MotorBD::SqlServer, log.ruta());
    const std::string inserta =
        "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,"
        "ES_RAMA_DE,MODULO_EDICION) VALUES ";
    // The template checks go by name and profile, not place. Profile 0 is missing in module 10 and
    // both profiles are missing in module 20, so three template inserts are sent. The zero count
    // leads to the user read and one insert per user, and the count of 3 in tblMenusCP ends the
    // option with no insert.
    EXPECT_THAT(servidor.statements(),
                ElementsAre("SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=0) "
                            "AND (MODULO_EDICION=10) ORDER BY ORDEN_MENU;",
                            inserta + "(0,147,'mnuCatCofepris','Datos COFEPRIS',140,10);",
                            "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=1) "
                            "AND (MODULO_EDICION=10) ORDER BY ORDEN_MENU;",
                            "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=0) "
                            "AND (MODULO_EDICION=20) ORDER BY ORDEN_MENU;",
                            inserta + "(0,143,'mnuCatCofepris','Datos COFEPRIS',140,20);",
                            "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuCatCofepris') AND (COD_PERFIL=1) "
                            "AND (MODULO_EDICION=20) ORDER BY ORDEN_MENU;",
                            inserta + "(1,143,'mnuCatCofepris','Datos COFEPRIS',140,20);",
                            "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusPV WHERE (ORDEN_MENU=147) AND "
                            "(NOMBRE_OPCION='mnuCatCofepris');",
                            "SELECT COD_USU FROM tblUsuarios WHERE TIP_USU IN (0,1);",
                            "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('ADMIN',147,'mnuCatCofepris');",
                            "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('CAJA\\1',147,'mnuCatCofepris');",
                            "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM tblMenusCP WHERE (ORDEN_MENU=143) AND "
                            "(NOMBRE_OPCION='mnuCatCofepris');"));
    EXPECT_TRUE(log.registros().empty());
}

TEST(MenusVersion99Textos, TheWarehouseStretchAsSqlServerReceivesIt) {
    testsupport::RecordingServer servidor;
    // Profile 4 holds mnuAlmES in module 11, and VEND holds it at 61 in tblMenusPV, so each should
    // get the derived mnuAlmSal.
    servidor.answer(
        "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuAlmES') AND (COD_PERFIL NOT IN(0,1)) AND "
        "(MODULO_EDICION=11) ORDER BY ORDEN_MENU;",
        testsupport::table({"COD_PERFIL"}, {{std::int16_t{4}}}));
    servidor.answer("SELECT COD_USUARIO FROM tblMenusPV WHERE (ORDEN_MENU=61) AND (NOMBRE_OPCION='mnuAlmES');",
                    testsupport::table({"COD_USUARIO"}, {{std::string("VEND")}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    // From 9.9.2 itself, as above.
    AgregarOpcionesMenu992(cn, MotorBD::SqlServer, log.ruta());
    // Takes the recorded statements from the first title update on, so the indices below count
    // from that statement.
    const auto todas = pruebas::Desde(servidor.statements(), "UPDATE tblPlantillaMenus SET TITULO_OPCION=");
    // The assertion guarantees the indices up to 30 used below exist.
    ASSERT_GE(todas.size(), 31u);
    EXPECT_EQ(todas[0],
              "UPDATE tblPlantillaMenus SET TITULO_OPCION='Entradas de Almacén' WHERE NOMBRE_OPCION='mnuAlmES';");
    // From the last place to the first, so that no move lands on an option not yet moved.
    EXPECT_EQ(todas[1],
              "UPDATE tblPlantillaMenus SET ORDEN_MENU=70,ES_RAMA_DE=65 WHERE (NOMBRE_OPCION='mnuAlmFisCont') "
              "AND (MODULO_EDICION=10);");
    EXPECT_EQ(todas[6],
              "UPDATE tblPlantillaMenus SET ORDEN_MENU=67,ES_RAMA_DE=64 WHERE (NOMBRE_OPCION='mnuAlmFisProd') "
              "AND (MODULO_EDICION=11);");
    EXPECT_EQ(todas[14],
              "UPDATE tblPlantillaMenus SET ORDEN_MENU=62 WHERE (NOMBRE_OPCION='mnuAlmSal') AND "
              "(MODULO_EDICION IN(10,11));");
    // Indices 15 to 23 are the nine tblMenusPV moves, one per place from 70 down to 62; 24 to 30
    // are the seven tblMenusFF moves ending at 62.
    EXPECT_EQ(todas[15], "UPDATE tblMenusPV SET ORDEN_MENU=70 WHERE NOMBRE_OPCION='mnuAlmFisCont';");
    EXPECT_EQ(todas[23], "UPDATE tblMenusPV SET ORDEN_MENU=62 WHERE NOMBRE_OPCION='mnuAlmSal';");
    EXPECT_EQ(todas[30], "UPDATE tblMenusFF SET ORDEN_MENU=62 WHERE NOMBRE_OPCION='mnuAlmSal';");
    const auto derivadas = pruebas::Desde(servidor.statements(),
                                          "SELECT * FROM tblPlantillaMenus WHERE "
                                          "(NOMBRE_OPCION='mnuAlmES')");
    // Module 10 finds no other profile holding mnuAlmES, while module 11 finds profile 4. That
    // profile is checked for mnuAlmSal at 62 and given it; then VEND, who holds mnuAlmES at 61, is
    // checked and given mnuAlmSal at 62.
    EXPECT_THAT(std::vector<std::string>(derivadas.begin(), derivadas.begin() + 7),
                ElementsAre("SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuAlmES') AND (COD_PERFIL NOT "
                            "IN(0,1)) AND (MODULO_EDICION=10) ORDER BY ORDEN_MENU;",
                            "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuAlmES') AND (COD_PERFIL NOT "
                            "IN(0,1)) AND (MODULO_EDICION=11) ORDER BY ORDEN_MENU;",
                            "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=4 AND ORDEN_MENU=62 AND "
                            "NOMBRE_OPCION='mnuAlmSal' AND MODULO_EDICION=11;",
                            "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,"
                            "ES_RAMA_DE,MODULO_EDICION) VALUES (4,62,'mnuAlmSal','Salidas de Almacén',60,11);",
                            "SELECT COD_USUARIO FROM tblMenusPV WHERE (ORDEN_MENU=61) AND (NOMBRE_OPCION='mnuAlmES');",
                            "SELECT COD_USUARIO FROM tblMenusPV WHERE (COD_USUARIO='VEND') AND (ORDEN_MENU=62) AND "
                            "(NOMBRE_OPCION='mnuAlmSal');",
                            "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                            "('VEND',62,'mnuAlmSal');"));
    // 40 template checks, 15 counts in all.
    const auto& sql = servidor.statements();
    EXPECT_EQ(std::count_if(sql.begin(), sql.end(),
                            [](const std::string& s) {
                                // Requiring "(COD_PERFIL=" keeps only the per-profile template
                                // checks and leaves out the derived-grant queries, which use
                                // COD_PERFIL NOT IN.
                                return s.find(") ORDER BY ORDEN_MENU;") != std::string::npos &&
                                       s.find("(COD_PERFIL=") != std::string::npos;
                            }),
              40);
    EXPECT_EQ(std::count_if(sql.begin(), sql.end(),
                            [](const std::string& s) { return s.rfind("SELECT COUNT(COD_USUARIO)", 0) == 0; }),
              15);
}

}  // namespace
