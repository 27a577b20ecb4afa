// Migration 5.5 on the 5.0 seed (MariaDB) and as the texts SQL Server and
// Access receive: the structure changes, and the three passes that clean up
// the modifier marks of the packages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion55.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

class ModVersion55 : public testing::Test {
protected:
    explicit ModVersion55(const std::string& extra = {}) : db(pruebas::SemillaV50Con53a58() + extra) {
        cn.Open(db.connectionString());
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion55, WidensThePasswordDropsTheCompanyColumnsAndFixesCitiesAndThePac) {
    db.exec(
        "ALTER TABLE tblParametrosGenerales ADD FE_PAC SMALLINT NULL;"
        "INSERT INTO tblParametrosGenerales (COD_SUCU, FE_CONTRASENA, FE_PAC) VALUES ('CEN', 'clave', 1), "
        "('SUR', NULL, NULL);");
    ModificarEstructura55(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblParametrosGenerales", "FE_CONTRASENA"), "varchar(255) NO");
    EXPECT_EQ(db.query("SELECT FE_CONTRASENA, FE_PAC FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "clave\t0\n\t0\n");
    for (const char* retirada : {"TC_PROV", "TC_ID", "DIR2_EMP"}) {
        EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", retirada), "") << retirada;
    }
    // Only an empty municipality takes the city's name; a NULL one stays.
    EXPECT_EQ(db.query("SELECT MUN_CID FROM tblCiudad ORDER BY COD_CID;"), "NULL\nLeón de los Aldama\nMonterrey\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "550\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: the columns already gone are not dropped again, and nothing is logged.
    ModificarEstructura55(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "550\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

// Packages (kits) with their modifier marks and lines, and the modifiers
// table in its 5.2 shape. A, B, E\1, H and I are marked and listed as modifiers;
// C and D are marked and not listed; F is listed and not marked; G's mark is NULL.
const char* const kPaquetes = R"sql(
ALTER TABLE tblEncPaquetes ADD REC_MODIF SMALLINT NULL;
ALTER TABLE tblRenPaquetes ADD MODIF_OPC SMALLINT NULL, ADD MODIF_INT SMALLINT NULL, ADD MODIF_LISTA SMALLINT NULL;
DELETE FROM tblEncPaquetes; DELETE FROM tblRenPaquetes;
INSERT INTO tblEncPaquetes (COD1_PAQ, REC_MODIF) VALUES ('A', 1), ('B', -1), ('C', 1), ('D', 1), ('E\\1', 1),
  ('F', 0), ('G', NULL), ('H', 1), ('I', 1);
INSERT INTO tblRenPaquetes (COD1_PAQ, COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA) VALUES
  ('A', 'LECHE1L', 0, 0, NULL),
  ('B', 'ACEITE1L', NULL, 1, 0),
  ('C', 'D', 1, 0, 0), ('C', 'F', 1, 1, 1), ('C', 'B', 0, 0, 1),
  ('H', 'G', 0, 0, 0),
  ('I', 'D', 0, 0, 0);
DROP TABLE tblModificadores;
CREATE TABLE tblModificadores (COD_PAQ VARCHAR(20) NOT NULL, COD_ART VARCHAR(20) NOT NULL, ORDEN_MOD SMALLINT NULL,
  PRIMARY KEY (COD_PAQ, COD_ART));
INSERT INTO tblModificadores (COD_PAQ, COD_ART) VALUES ('X', 'A'), ('X', 'B'), ('Y', 'B'), ('X', 'E\\1'), ('X', 'F'),
  ('X', 'H'), ('X', 'I');
)sql";

class ModVersion55Paquetes : public ModVersion55 {
protected:
    ModVersion55Paquetes() : ModVersion55(kPaquetes) {}

    std::string marcas() const { return db.query("SELECT COD1_PAQ, REC_MODIF FROM tblEncPaquetes ORDER BY COD1_PAQ;"); }
    std::string listados() const {
        return db.query("SELECT COD_PAQ, COD_ART FROM tblModificadores ORDER BY COD_ART, COD_PAQ;");
    }
    std::string renglones() const {
        return db.query(
            "SELECT COD1_PAQ, COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA FROM tblRenPaquetes "
            "ORDER BY COD1_PAQ, COD1_ART;");
    }
};

TEST_F(ModVersion55Paquetes, UnmarksTheIdleModifiersUnlistsTheKeptOnesAndClearsTheirLines) {
    ActualizaCamposVersion55(cn, MotorBD::MySql, log.ruta());
    // A, E\1 (no lines; its backslash reaches the row) and H (its package G counts as unmarked) lose the mark;
    // B keeps it for its line with a flag set beside a NULL one, I for its line
    // holding the marked package D.
    EXPECT_EQ(marcas(), "A\t0\nB\t-1\nC\t1\nD\t1\nE\\1\t0\nF\t0\nG\tNULL\nH\t0\nI\t1\n");
    EXPECT_EQ(listados(), "X\tA\nX\tE\\1\nX\tF\nX\tH\n");
    // The lines holding a marked package with a flag set lose their flags; F is not marked.
    EXPECT_EQ(renglones(),
              "A\tLECHE1L\t0\t0\tNULL\nB\tACEITE1L\tNULL\t1\t0\n"
              "C\tB\t0\t0\t0\nC\tD\t0\t0\t0\nC\tF\t1\t1\t1\nH\tG\t0\t0\t0\nI\tD\t0\t0\t0\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "550\t0\n");
    EXPECT_TRUE(log.registros().empty());

    const std::string antes = marcas() + listados() + renglones();
    ActualizaCamposVersion55(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(marcas() + listados() + renglones(), antes);
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion55Paquetes, CodesLongerThanTwentyCharactersAreCleanedUpLikeAnyOther) {
    // Codes of 21 to 30 characters (an accented letter counts as one); the
    // suite's columns are wider than the scratch table's 20 at least.
    db.exec(
        "ALTER TABLE tblEncPaquetes MODIFY COD1_PAQ VARCHAR(30) NOT NULL;"
        "ALTER TABLE tblRenPaquetes MODIFY COD1_PAQ VARCHAR(30) NOT NULL, MODIFY COD1_ART VARCHAR(30) NOT NULL;"
        "ALTER TABLE tblModificadores MODIFY COD_PAQ VARCHAR(30) NOT NULL, MODIFY COD_ART VARCHAR(30) NOT NULL;"
        "INSERT INTO tblEncPaquetes (COD1_PAQ, REC_MODIF) VALUES ('PAQUETE-DESAYUNO-COMPLETO', 1),"
        "  ('PAQUETE-COMIDA-CON-BEBIDA-GDE', 1), ('PAQUETE-NIÑOS-CON-JUGUETE', 1), ('COMBO-FAMILIAR-DOMINGO-X', 1);"
        "INSERT INTO tblRenPaquetes (COD1_PAQ, COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA) VALUES"
        "  ('PAQUETE-COMIDA-CON-BEBIDA-GDE', 'REFRESCO', 1, 0, 0),"
        "  ('COMBO-FAMILIAR-DOMINGO-X', 'PAQUETE-COMIDA-CON-BEBIDA-GDE', 0, 1, 0),"
        "  ('COMBO-FAMILIAR-DOMINGO-X', 'PAQUETE-NIÑOS-CON-JUGUETE', 0, 0, 0);"
        "INSERT INTO tblModificadores (COD_PAQ, COD_ART) VALUES ('X', 'PAQUETE-DESAYUNO-COMPLETO'),"
        "  ('X', 'PAQUETE-COMIDA-CON-BEBIDA-GDE'), ('X', 'PAQUETE-NIÑOS-CON-JUGUETE');");
    ActualizaCamposVersion55(cn, MotorBD::MySql, log.ruta());
    // Pass 1: the listed packages without flagged lines lose their mark; the
    // one with a flagged line keeps it. Pass 2: that one is unlisted. Pass 3:
    // the line holding it loses its flags.
    EXPECT_EQ(db.query("SELECT COD1_PAQ, REC_MODIF FROM tblEncPaquetes WHERE LENGTH(COD1_PAQ) > 20 ORDER BY COD1_PAQ;"),
              "COMBO-FAMILIAR-DOMINGO-X\t1\nPAQUETE-COMIDA-CON-BEBIDA-GDE\t1\nPAQUETE-DESAYUNO-COMPLETO\t0\n"
              "PAQUETE-NIÑOS-CON-JUGUETE\t0\n");
    EXPECT_EQ(db.query("SELECT COD_ART FROM tblModificadores WHERE LENGTH(COD_ART) > 20 ORDER BY COD_ART;"),
              "PAQUETE-DESAYUNO-COMPLETO\nPAQUETE-NIÑOS-CON-JUGUETE\n");
    EXPECT_EQ(db.query("SELECT COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA FROM tblRenPaquetes WHERE "
                       "COD1_PAQ='COMBO-FAMILIAR-DOMINGO-X' ORDER BY COD1_ART;"),
              "PAQUETE-COMIDA-CON-BEBIDA-GDE\t0\t0\t0\nPAQUETE-NIÑOS-CON-JUGUETE\t0\t0\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion55Paquetes, WithoutTheModifiersTableNoPassRunsAndTheVersionIsWritten) {
    db.exec("DROP TABLE tblModificadores;");
    const std::string antes = marcas() + renglones();
    ActualizaCamposVersion55(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(marcas() + renglones(), antes);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "550\n");
    EXPECT_TRUE(log.registros().empty());
}

// Within a run, on tables without transactions, the cleanup stopped right
// after the first pass unmarked a package that a package examined before it
// holds, or while it records the first pass's packages (J holds A, K holds Z: whichever order the collection returns, one
// holder comes before the package it holds, and kept its mark because that
// one was still marked). The next run finishes it from the run's record of
// the first pass's packages and ends as an uninterrupted run: the holder
// keeps its mark, is unlisted, and no record is left.
TEST(ModVersion55Detenida, AStoppedCleanupIsFinishedAsTheFirstWalkSawTheMarks) {
    const std::string semilla = pruebas::SemillaV50Con53a58() + kPaquetes +
                                "INSERT INTO tblEncPaquetes (COD1_PAQ, REC_MODIF) VALUES ('J', 1), ('A2', 1), ('Z', 1), "
                                "('K', 1);"
                                "INSERT INTO tblRenPaquetes (COD1_PAQ, COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA) "
                                "VALUES ('J', 'A2', 0, 0, 0), ('K', 'Z', 0, 0, 0), ('A2', 'LECHE1L', 0, 0, 0), "
                                "('Z', 'LECHE1L', 0, 0, 0), ('W', 'K', 1, 0, 0), ('W', 'J', 1, 0, 0);"
                                "INSERT INTO tblModificadores (COD_PAQ, COD_ART) VALUES ('X', 'J'), ('X', 'A2'), "
                                "('X', 'Z'), ('X', 'K');"
                                "ALTER TABLE tblEncPaquetes ENGINE=MyISAM; ALTER TABLE tblRenPaquetes ENGINE=MyISAM;"
                                "ALTER TABLE tblModificadores ENGINE=MyISAM;";
    Bitacora log;
    const auto limpia = [&](platform::Connection& cn) { ActualizaCamposVersion55(cn, MotorBD::MySql, log.ruta()); };
    testsupport::ScratchDatabase referencia(semilla);
    pruebas::CorreProcedimiento(referencia.connectionString(), true, limpia);
    // Right after the unmark of A2, of Z, and after the first record of the
    // walk (the walk then has written nothing: the next run walks its own).
    for (const char* detiene : {"UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE COD1_PAQ='A2';",
                                "UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE COD1_PAQ='Z';",
                                "VALUES (0,'modificador 00000/"}) {
        SCOPED_TRACE(detiene);
        testsupport::ScratchDatabase db(semilla);
        EXPECT_TRUE(pruebas::CorreProcedimiento(db.connectionString(), true, limpia, detiene));
        EXPECT_NE(pruebas::BloquesEnCurso(db.name()), "");
        pruebas::CorreProcedimiento(db.connectionString(), true, limpia);
        EXPECT_EQ(pruebas::Contenido(db), pruebas::Contenido(referencia));
        EXPECT_EQ(pruebas::BloquesEnCurso(db.name()), "");
    }
    EXPECT_TRUE(log.registros().empty());
}

// ---- the texts each engine receives, and the order of the first pass ----

TEST(ModVersion55Textos, EachEngineGetsItsPasswordChange) {
    struct Caso {
        MotorBD TipoBD;
        const char* cambio;
    };
    const Caso casos[] = {
        {MotorBD::SqlServer, "ALTER TABLE tblParametrosGenerales ALTER COLUMN FE_CONTRASENA VARCHAR(255) NOT NULL;"},
        {MotorBD::Access, "ALTER TABLE tblParametrosGenerales ALTER COLUMN FE_CONTRASENA TEXT(255);"},
        {MotorBD::MySql, "ALTER TABLE tblParametrosGenerales MODIFY FE_CONTRASENA VARCHAR(255) NOT NULL;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        const pruebas::Listado columnas = pruebas::ListadoColumnas(caso.TipoBD, "tblEmpresa");
        pruebas::Lista(servidor, columnas, {"COD_EMPRESA", "TC_PROV", "TC_ID", "DIR2_EMP"});
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura55(cn, caso.TipoBD, log.ruta());
        std::vector<std::string> sql = servidor.statements();
        // The MySQL form first measures the longest password (the recording server has none).
        if (caso.TipoBD == MotorBD::MySql) sql.erase(sql.begin());
        // The drops follow the listing that finds their columns, read once: each
        // drop takes its column out of it (Access has none).
        std::vector<std::string> esperadas = {caso.cambio};
        if (caso.TipoBD != MotorBD::Access) {
            for (const std::string& lectura : columnas.enviadas()) esperadas.push_back(lectura);
        }
        for (const char* columna : {"TC_PROV", "TC_ID", "DIR2_EMP"}) {
            esperadas.push_back(std::string("ALTER TABLE tblEmpresa DROP COLUMN ") + columna + ";");
        }
        for (const char* resto : {"UPDATE tblCiudad SET MUN_CID=DES_CID WHERE MUN_CID='';",
                                  "UPDATE tblParametrosGenerales SET FE_PAC=0;", "SELECT VER FROM tblVersion;",
                                  "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);",
                                  "DELETE FROM tblVersion WHERE VER<>550 OR VER IS NULL;"}) {
            esperadas.push_back(resto);
        }
        EXPECT_THAT(sql, testing::ElementsAreArray(esperadas));
    }
}

const char* const kColecta =
    "SELECT DISTINCT COD1_PAQ FROM tblEncPaquetes INNER JOIN tblModificadores ON tblEncPaquetes.COD1_PAQ= "
    "tblModificadores.COD_ART WHERE REC_MODIF<>0";
const char* const kColectaRenglones =
    "SELECT tblRenPaquetes.COD1_PAQ AS PAQPADRE, tblEncPaquetes.COD1_PAQ AS PAQMODIF FROM tblEncPaquetes INNER JOIN "
    "tblRenPaquetes ON tblEncPaquetes.COD1_PAQ= tblRenPaquetes.COD1_ART WHERE REC_MODIF<>0 AND (MODIF_OPC<>0 OR "
    "MODIF_INT<>0 OR MODIF_LISTA<>0)";

std::string Renglones(const std::string& paquete) {
    return "SELECT COD1_ART,MODIF_OPC,MODIF_INT,MODIF_LISTA FROM tblRenPaquetes WHERE COD1_PAQ='" + paquete + "';";
}
std::string Encabezado(const std::string& paquete) {
    return "SELECT REC_MODIF FROM tblEncPaquetes WHERE COD1_PAQ='" + paquete + "';";
}
std::string Desmarca(const std::string& paquete) {
    return "UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE COD1_PAQ='" + paquete + "';";
}

platform::ResultSet Paquetes(const std::vector<std::string>& codigos) {
    std::vector<std::vector<platform::Variant>> filas;
    for (const std::string& codigo : codigos) filas.push_back({codigo});
    return testsupport::table({"COD1_PAQ"}, filas);
}

platform::ResultSet RenglonSinMarcas(const std::string& articulo) {
    const platform::Variant cero = std::int16_t{0};
    return testsupport::table({"COD1_ART", "MODIF_OPC", "MODIF_INT", "MODIF_LISTA"},
                              {{articulo, cero, cero, platform::Null{}}});
}

// Package A holds package B in a line without flags; B holds an article; both
// are marked and listed. The server answers B's header from what was sent so far.
class OrdenDelPrimerPaso : public testing::Test {
protected:
    void corre(const std::vector<std::string>& orden, const std::vector<std::string>& segundaColecta) {
        servidor.answer([this](const std::string& sql) { return sql == kColecta && ++colectas_ == 1; },
                        Paquetes(orden));
        servidor.answer(kColecta, Paquetes(segundaColecta));
        servidor.answer(Renglones("A"), RenglonSinMarcas("B"));
        servidor.answer(Renglones("B"), RenglonSinMarcas("LECHE1L"));
        servidor.answer(
            [this](const std::string& sql) {
                const auto& enviadas = servidor.statements();
                return sql == Encabezado("B") &&
                       std::find(enviadas.begin(), enviadas.end(), Desmarca("B")) == enviadas.end();
            },
            testsupport::table({"REC_MODIF"}, {{std::int16_t{1}}}));
        servidor.answer(Encabezado("B"), testsupport::table({"REC_MODIF"}, {{std::int16_t{0}}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        ActualizaCamposVersion55(cn, MotorBD::SqlServer, log.ruta());
    }

    testsupport::RecordingServer servidor;
    Bitacora log;
    int colectas_ = 0;
};

TEST_F(OrdenDelPrimerPaso, WhenTheHeldPackageComesFirstBothLoseTheirMark) {
    corre({"B", "A"}, {});
    EXPECT_THAT(servidor.statements(),
                ElementsAre(kColecta, Renglones("B"), Encabezado("LECHE1L"), Desmarca("B"), Renglones("A"),
                            Encabezado("B"), Desmarca("A"), kColecta, kColectaRenglones, "SELECT VER FROM tblVersion;",
                            "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);",
                            "DELETE FROM tblVersion WHERE VER<>550 OR VER IS NULL;"));
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(OrdenDelPrimerPaso, WhenTheHoldingPackageComesFirstItKeepsItsMarkAndIsUnlisted) {
    corre({"A", "B"}, {"A"});
    EXPECT_THAT(
        servidor.statements(),
        ElementsAre(kColecta, Renglones("A"), Encabezado("B"), Renglones("B"), Encabezado("LECHE1L"), Desmarca("B"),
                    kColecta, "DELETE FROM tblModificadores WHERE COD_ART='A';", kColectaRenglones,
                    "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);", "DELETE FROM tblVersion WHERE VER<>550 OR VER IS NULL;"));
    EXPECT_TRUE(log.registros().empty());
}

TEST(ModVersion55Fallas, AFailedExaminationKeepsTheMarkAndAFailedCollectionChangesNothing) {
    testsupport::RecordingServer servidor;
    const platform::Error falla = testsupport::sqlServerError("42S02", 208, "Invalid object name.");
    int colectas = 0;
    servidor.answer([&colectas](const std::string& sql) { return sql == kColecta && ++colectas == 1; },
                    Paquetes({"A"}));
    servidor.fail(kColecta, falla);
    servidor.fail(Renglones("A"), falla);
    servidor.fail(kColectaRenglones, falla);
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ActualizaCamposVersion55(cn, MotorBD::SqlServer, log.ruta());
    EXPECT_THAT(servidor.statements(),
                ElementsAre(kColecta, Renglones("A"), kColecta, kColectaRenglones, "SELECT VER FROM tblVersion;",
                            "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);",
                            "DELETE FROM tblVersion WHERE VER<>550 OR VER IS NULL;"));
    const long cerrada = platform::ado::adErrObjectClosed;
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla, cerrada, cerrada,    // A's lines: query, walk, close
                                           pruebas::kSinTabla, pruebas::kSinTabla));  // passes 2 and 3
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ActualizaCamposVersion55 :");
}

TEST(ModVersion55Fallas, AfterAFailedFirstCollectionTheVersionRowIsUntrapped) {
    testsupport::RecordingServer servidor;
    servidor.fail(kColecta, testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblModificadores'."));
    servidor.fail("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);",
                  testsupport::sqlServerError("42S22", 207, "Invalid column name 'CXC_CENTRAL'."));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    EXPECT_THROW(ActualizaCamposVersion55(cn, MotorBD::SqlServer, log.ruta()), platform::Error);
    EXPECT_THAT(servidor.statements(), ElementsAre(kColecta, "SELECT VER FROM tblVersion;",
                                                   "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (550,0);"));
    EXPECT_TRUE(log.registros().empty());
}

}  // namespace
