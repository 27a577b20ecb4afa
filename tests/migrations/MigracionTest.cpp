// The shapes every migration procedure is written in, on the real MariaDB and
// as the texts a recording SQL Server receives: the rule for going on after a
// failed guard, the log records, column changes that would cut data, the
// version row in one transaction, texts written back unchanged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;
using migraciones::OpcionMenu;
using pruebas::Bitacora;
using testing::ElementsAre;
using testing::HasSubstr;

const char* const kSemilla = R"sql(
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
INSERT INTO tblVersion VALUES (500, 0);
CREATE TABLE tblTextos (ID INT PRIMARY KEY, ORIGEN VARCHAR(40) NULL, COPIA VARCHAR(40) NULL);
INSERT INTO tblTextos VALUES (1, '\\\\servidor\\carpeta\\', NULL), (2, 'Peña', NULL), (3, 'D''ANGELO', NULL);
CREATE TABLE tblCajas (COD_CAJ SMALLINT PRIMARY KEY, TA_PASSWORD VARCHAR(20) NULL);
INSERT INTO tblCajas VALUES (1, 'corta'), (2, NULL);
CREATE TABLE tblPlantillaMenus (COD_PERFIL SMALLINT, ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  TITULO_OPCION VARCHAR(50), ES_RAMA_DE SMALLINT, MODULO_EDICION SMALLINT,
  PRIMARY KEY (COD_PERFIL, ORDEN_MENU, MODULO_EDICION));
INSERT INTO tblPlantillaMenus VALUES (1, 178, 'mnuOtra', 'Otra', 160, 10);
CREATE TABLE tblUsuarios (COD_USU VARCHAR(10) NULL, TIP_USU SMALLINT NULL);
INSERT INTO tblUsuarios VALUES ('ANA', 0), (NULL, 0), ('CAJA\\2', 1), ('JEFE', 0);
CREATE TABLE tblMenusPV (COD_USUARIO VARCHAR(10), ORDEN_MENU SMALLINT, NOMBRE_OPCION VARCHAR(50),
  PRIMARY KEY (COD_USUARIO, ORDEN_MENU));
INSERT INTO tblMenusPV VALUES ('JEFE', 178, 'mnuTabAreaSurt');
)sql";

const OpcionMenu kOpcion{178, "mnuTabAreaSurt", "Áreas de Surtido", 160, 10};

class MigracionMariaDB : public testing::Test {
protected:
    MigracionMariaDB() : db(kSemilla) { cn.Open(db.connectionString()); }

    Migracion migracion(const char* procedimiento = "Prueba") { return Migracion(cn, MotorBD::MySql, procedimiento, log.ruta()); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(MigracionMariaDB, LoggedStatementsAppendTheRecordUnderTheLabelAndGoOn) {
    Migracion m = migracion("ModificarEstructura52");
    EXPECT_FALSE(m.ejecuta("ALTER TABLE tblNoExiste DROP COLUMN X;"));
    EXPECT_TRUE(m.ejecuta("UPDATE tblCajas SET TA_PASSWORD='x' WHERE COD_CAJ=2;"));
    EXPECT_FALSE(m.ejecutaSilencioso("DROP TABLE tblNoExiste;"));
    EXPECT_THROW(m.ejecutaSinControl("DROP TABLE tblNoExiste;"), platform::Error);

    auto registros = log.registros();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura52 :");
    EXPECT_EQ(registros[0].numero, pruebas::kSinTabla);
    EXPECT_THAT(registros[0].descripcion, HasSubstr("tblnoexiste"));
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ=2;"), "x\n");
}

TEST_F(MigracionMariaDB, TextsReadBackKeepTheirBackslashesAndQuotesOnMySql) {
    Migracion m = migracion();
    Consulta textos = m.consulta("SELECT ID, ORIGEN FROM tblTextos ORDER BY ID;");
    textos.paraCadaFila([&] {
        std::int32_t id = 0;
        std::string origen;
        textos.lee(id, "ID");
        textos.lee(origen, "ORIGEN");
        m.ejecuta("UPDATE tblTextos SET COPIA='" + m.textoSql(origen) + "' WHERE ID=" + std::to_string(id) + ";");
    });
    textos.cierra();
    EXPECT_EQ(db.query("SELECT COPIA = ORIGEN, COPIA FROM tblTextos ORDER BY ID;"),
              "1\t\\\\servidor\\carpeta\\\n1\tPeña\n1\tD'ANGELO\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(MigracionMariaDB, AGuardThatCannotRunHoldsAndTheNeverOpenedCloseIsLogged) {
    Migracion m = migracion();
    m.insertaSiFalta("SELECT * FROM tblNoExiste WHERE ID=1;", "INSERT INTO tblNoExiste (ID) VALUES (1);");
    // The query, its emptiness test on the closed recordset, the insert and the close.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla, platform::ado::adErrObjectClosed,
                                           pruebas::kSinTabla, platform::ado::adErrObjectClosed));

    // A query that cannot be read is not walked, and the NULL test inside a block holds.
    Consulta fallida = m.consulta("SELECT COD_USU FROM tblNoExiste;");
    int vueltas = 0;
    fallida.paraCadaFila([&] { ++vueltas; });
    EXPECT_EQ(vueltas, 0);
    EXPECT_TRUE(fallida.tieneFilas());
    EXPECT_TRUE(fallida.vacia());
    EXPECT_TRUE(fallida.noEsNulo("COD_USU"));
    std::string valor = "antes";
    EXPECT_FALSE(fallida.lee(valor, "COD_USU"));
    EXPECT_EQ(valor, "antes");
    // The query, the walk's end-of-rows test, both emptiness tests, the NULL test and the read.
    EXPECT_EQ(log.registros().size(), 10u);
    const long cerrada = platform::ado::adErrObjectClosed;
    auto numeros = log.numeros();
    EXPECT_THAT(std::vector<long>(numeros.begin() + 4, numeros.begin() + 8),
                ElementsAre(pruebas::kSinTabla, cerrada, cerrada, cerrada));
}

TEST_F(MigracionMariaDB, ReadsConvertToTheVariableAndAFailedReadKeepsItsValue) {
    Migracion m = migracion();
    Consulta usuarios = m.consulta("SELECT COD_USU, TIP_USU FROM tblUsuarios WHERE COD_USU IS NULL;");
    ASSERT_TRUE(usuarios.tieneFilas());
    std::string codigo = "previo";
    std::uint8_t tipo = 9;
    EXPECT_FALSE(usuarios.noEsNulo("COD_USU"));
    EXPECT_FALSE(usuarios.lee(codigo, "COD_USU"));
    EXPECT_TRUE(usuarios.lee(tipo, "TIP_USU"));
    EXPECT_FALSE(usuarios.lee(tipo, "NO_EXISTE"));
    usuarios.cierra();
    EXPECT_EQ(codigo, "previo");
    EXPECT_EQ(tipo, 0);
    EXPECT_THAT(log.numeros(), ElementsAre(platform::vb::errInvalidUseOfNull, platform::ado::adErrItemNotFound));
}

TEST_F(MigracionMariaDB, MenuOptionTemplatesAreAddedOncePerProfileAndUsersWithoutATest) {
    Migracion m = migracion();
    m.agregaPlantilla(kOpcion, {0, 1});
    m.agregaPlantilla(kOpcion, {0, 1});
    m.agregaUsuarios("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<2;", kOpcion);

    EXPECT_EQ(db.query("SELECT COD_PERFIL, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE FROM tblPlantillaMenus "
                       "ORDER BY COD_PERFIL;"),
              "0\tmnuTabAreaSurt\tÁreas de Surtido\t160\n1\tmnuOtra\tOtra\t160\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPV ORDER BY COD_USUARIO;"), "ANA\nCAJA\\2\nJEFE\n");
    // The user without a code gets no row; the user who had it already is refused by the key.
    auto registros = log.registros();
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[0].numero, platform::vb::errInvalidUseOfNull);
    EXPECT_EQ(registros[1].numero, pruebas::kIntegridad);
}

TEST_F(MigracionMariaDB, AColumnChangeThatWouldCutStoredTextIsSkippedAndLogged) {
    db.exec("INSERT INTO tblCajas VALUES (3, 'doce-letras!');");
    Migracion m = migracion("ModificarEstructura50 (Sin Tovrin.mdb)");
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);

    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(20) YES");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ=3;"), "doce-letras!\n");
    auto registros = log.registros();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura50 (Sin Tovrin.mdb) :");
    EXPECT_EQ(registros[0].numero, migraciones::kErrCambioRecortaria);
    EXPECT_EQ(registros[0].descripcion,
              "No se cambió tblCajas.TA_PASSWORD a 10 caracteres: guarda valores de hasta 12 caracteres, que se "
              "recortarían.");

    // Values that fit: the change is made (the NULL becomes an empty text under NOT NULL).
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 12);
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(12) NO");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas ORDER BY COD_CAJ;"), "corta\n\ndoce-letras!\n");
    EXPECT_EQ(log.registros().size(), 1u);
}

TEST_F(MigracionMariaDB, TheVersionRowIsReplacedInOneTransaction) {
    Migracion m = migracion();
    db.exec("INSERT INTO tblVersion VALUES (440, 0);");
    m.escribeVersion(510);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "510\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // An insert that fails leaves the rows that were there.
    db.exec("ALTER TABLE tblVersion DROP COLUMN CXC_CENTRAL;");
    m.escribeVersion(520);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "510\n");
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kErrorEnComando));

    // The connection goes on committing statement by statement afterwards.
    m.ejecuta("INSERT INTO tblVersion (VER) VALUES (1);");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblVersion;"), "2\n");
}

TEST_F(MigracionMariaDB, AVersionRowOfItsOwnOrUntrappedIsAlsoReplacedInOneTransaction) {
    Migracion m = migracion();
    m.escribeFilaVersion(580, "INSERT INTO tblVersion (VER) VALUES (580);");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "580\tNULL\n");
    m.escribeVersionSinControl(550);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "550\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // The untrapped row's failure rises, nothing has been deleted, and it is not logged.
    db.exec("ALTER TABLE tblVersion DROP COLUMN CXC_CENTRAL;");
    EXPECT_THROW(m.escribeVersionSinControl(560), platform::Error);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "550\n");
    EXPECT_TRUE(log.registros().empty());
    m.ejecuta("INSERT INTO tblVersion (VER) VALUES (1);");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblVersion;"), "2\n");
}

// What a kill right after a statement leaves: the statement ran, nothing after it.
struct Detenida {};

TEST_F(MigracionMariaDB, ATableNoTransactionProtectsIsNeverLeftWithoutItsVersion) {
    // Databases first made on old servers hold MyISAM tables, where a
    // rollback undoes nothing.
    db.exec("ALTER TABLE tblVersion ENGINE=MyISAM;");
    db.exec("CREATE TRIGGER tblVersion_rechaza BEFORE INSERT ON tblVersion FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Versión rechazada';");
    Migracion m = migracion();
    m.escribeVersion(510);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "500\t0\n");
    ASSERT_EQ(log.registros().size(), 1u);
    EXPECT_THAT(log.registros()[0].descripcion, HasSubstr("Versión rechazada"));
    db.exec("DROP TRIGGER tblVersion_rechaza;");

    // Stopped between the new row and the removal of the old one: the
    // database reads as the new version, which the next write keeps alone.
    platform::Connection::SetAfterStatementHook([](const std::string& sql) {
        if (sql.starts_with("INSERT INTO tblVersion")) throw Detenida{};
    });
    EXPECT_THROW(m.escribeVersion(510), Detenida);
    platform::Connection::SetAfterStatementHook({});
    cn.Close();
    cn.Open(db.connectionString());
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion ORDER BY VER DESC;"), "510\n500\n");
    m.escribeVersion(510);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "510\t0\n");

    // A row of the code already there is kept alone, and so is a NULL row removed.
    db.exec("INSERT INTO tblVersion VALUES (NULL, 0), (440, 0);");
    m.escribeVersion(510);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "510\t0\n");
    EXPECT_EQ(log.registros().size(), 1u);
}

TEST_F(MigracionMariaDB, WithinAStepTheVersionRowWaitsForTheStepAndTheLastOneIsWritten) {
    Migracion m = migracion("ModificarEstructura97");
    {
        migraciones::VersionDelPaso paso;
        m.escribeVersion(970);
        m.escribeVersion(975);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
        EXPECT_EQ(paso.codigo(), 975);
    }
    // A step that never got to its end writes nothing.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");

    migraciones::VersionDelPaso paso;
    m.escribeVersion(975);
    paso.escribe(cn);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "975\n");
    EXPECT_FALSE(paso.pendiente());
    EXPECT_TRUE(log.registros().empty());
}

// The step's row is the step's record: whatever keeps it from the table rises
// to the dispatcher, even from a procedure whose statements are logged, and
// the table keeps the version it had, on a table without transactions too.
TEST_F(MigracionMariaDB, AStepsRowTheTableDoesNotTakeRisesAndLeavesTheVersionItHad) {
    struct Caso {
        const char* nombre;
        const char* motor;
        const char* disparador;  // the trigger's body
        long numero;             // 0: the server's own failure
        const char* descripcion;
        const char* queda;       // tblVersion afterwards
    };
    const char* const kRechaza = "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Versión rechazada'";
    const char* const kNoRegistrada = "La versión 560 no quedó registrada en tblVersion.";
    const Caso casos[] = {
        {"refused", "InnoDB", kRechaza, 0, "Versión rechazada", "550\t0\n"},
        {"refused, MyISAM", "MyISAM", kRechaza, 0, "Versión rechazada", "550\t0\n"},
        // A row that goes in as another one: the older rows stay, as nothing
        // proves the new one there (without a transaction, the row that went
        // in stays too, below the version the database had).
        {"changed", "InnoDB", "SET NEW.VER = 500", migraciones::kErrVersionNoRegistrada, kNoRegistrada, "550\t0\n"},
        {"changed, MyISAM", "MyISAM", "SET NEW.VER = 500", migraciones::kErrVersionNoRegistrada, kNoRegistrada,
         "500\t0\n550\t0\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        db.exec("DELETE FROM tblVersion; INSERT INTO tblVersion VALUES (550, 0);");
        db.exec(std::string("ALTER TABLE tblVersion ENGINE=") + caso.motor + ";");
        cn.Execute(std::string("CREATE TRIGGER tblVersion_560 BEFORE INSERT ON tblVersion FOR EACH ROW ") +
                   caso.disparador + ";");
        migraciones::VersionDelPaso paso;
        migracion("ModificarEstructura56").escribeVersion(560);
        try {
            paso.escribe(cn);
            ADD_FAILURE() << "the row went in";
        } catch (const platform::Error& error) {
            if (caso.numero != 0) {
                EXPECT_EQ(error.Number(), caso.numero);
            }
            EXPECT_THAT(error.Description(), HasSubstr(caso.descripcion));
        }
        db.exec("DROP TRIGGER tblVersion_560;");
        EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion ORDER BY VER;"), caso.queda);
        EXPECT_TRUE(log.registros().empty());
    }
    // The connection goes on committing statement by statement afterwards.
    cn.Execute("INSERT INTO tblVersion (VER) VALUES (1);");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblVersion WHERE VER=1;"), "1\n");
}

TEST_F(MigracionMariaDB, OnAClosedConnectionEveryStatementIsLoggedAndNothingRises) {
    cn.Close();
    Migracion m = migracion();
    m.insertaSiFalta("SELECT * FROM tblCajas;", "INSERT INTO tblCajas VALUES (9, '');");
    m.agregaUsuarios("SELECT COD_USU FROM tblUsuarios;", kOpcion);
    m.escribeVersion(500);
    const long cerrada = platform::ado::adErrObjectClosed;
    const long invalida = platform::ado::adErrInvalidConnection;
    EXPECT_THAT(log.numeros(), ElementsAre(invalida, cerrada, cerrada, cerrada,  // query, test, insert, close
                                           invalida, cerrada, cerrada,           // user query, walk, close
                                           cerrada));                   // the version row's insert
}

// A connection the server ended is not one to go on on: every shape, in
// every regime (its guards, walks, checks and the version row's transaction
// included), lets the loss rise at its first statement and logs nothing.
TEST_F(MigracionMariaDB, OnAConnectionTheServerEndedEveryShapeLetsTheLossRise) {
    const Migracion m = migracion();
    const Migracion silenciosa = Migracion::Silenciosa(cn, MotorBD::MySql);
    const std::pair<const char*, std::function<void()>> formas[] = {
        {"logged statement", [&] { m.ejecuta("UPDATE tblCajas SET TA_PASSWORD='x';"); }},
        {"silent statement", [&] { m.ejecutaSilencioso("DROP TABLE tblNoExiste;"); }},
        {"silent procedure", [&] { silenciosa.ejecuta("UPDATE tblCajas SET TA_PASSWORD='x';"); }},
        {"guarded insert", [&] { m.insertaSiFalta("SELECT * FROM tblCajas;", "INSERT INTO tblCajas VALUES (9, '');"); }},
        {"walk", [&] { m.agregaUsuarios("SELECT COD_USU FROM tblUsuarios;", kOpcion); }},
        {"check", [&] { m.tieneColumna("tblCajas", "TA_PASSWORD"); }},
        {"width change", [&] { m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10); }},
        {"version row", [&] { m.escribeVersion(510); }},
    };
    testsupport::killConnections(db.name());
    for (const auto& [forma, llamada] : formas) {
        bool perdida = false;
        try {
            llamada();
        } catch (const platform::Error& error) {
            perdida = error.ConnectionLost();
        }
        EXPECT_TRUE(perdida) << forma;
    }
    EXPECT_TRUE(log.registros().empty());
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
}

// The checks of one procedure read a listing once and answer from it while
// nothing has been sent since; whatever was sent in between, on this
// connection or another, makes them read it again, and the procedure's own
// drops keep it up to date. Each answer is the one a fresh listing gives.
TEST_F(MigracionMariaDB, ChecksAnswerAsTheServerListsNowWhateverWasSentInBetween) {
    const Migracion m = migracion();
    platform::Connection otra;
    otra.Open(db.connectionString());
    struct Paso {
        const char* entre;    // sent before the checks, "" for nothing
        bool enOtra;          // on another connection
        bool tieneNueva;      // tblCajas.NUEVA
        bool tienePassword;   // tblCajas.TA_PASSWORD
        bool tieneIndice;     // tblCajas.idxNueva
        bool tieneTabla;      // tblNueva
    };
    for (const Paso& paso : {
             Paso{"", false, false, true, false, false},
             Paso{"ALTER TABLE tblCajas ADD NUEVA INT NULL;", false, true, true, false, false},
             Paso{"CREATE INDEX idxNueva ON tblCajas (NUEVA);", true, true, true, true, false},
             Paso{"CREATE TABLE tblNueva (ID INT);", true, true, true, true, true},
             Paso{"ALTER TABLE tblCajas DROP COLUMN NUEVA;", true, false, true, false, true},
             Paso{"DROP TABLE tblNueva;", false, false, true, false, false},
         }) {
        SCOPED_TRACE(paso.entre);
        if (*paso.entre != '\0') (paso.enOtra ? otra : cn).Execute(paso.entre);
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_EQ(m.tieneColumna("tblCajas", "NUEVA"), paso.tieneNueva);
            EXPECT_EQ(m.tieneColumna("TBLCAJAS", "ta_password"), paso.tienePassword);
            EXPECT_EQ(m.tieneIndice("tblCajas", "idxNueva"), paso.tieneIndice);
            EXPECT_EQ(m.tieneTabla("tblNueva"), paso.tieneTabla);
        }
    }

    cn.Execute("ALTER TABLE tblCajas ADD NUEVA INT NULL, ADD OTRA INT NULL, ADD INDEX idxNueva (NUEVA);");
    EXPECT_TRUE(m.tieneColumna("tblCajas", "NUEVA"));
    EXPECT_TRUE(m.tieneIndice("tblCajas", "idxNueva"));
    m.retiraIndice("tblCajas", "idxNueva");
    EXPECT_FALSE(m.tieneIndice("tblCajas", "idxNueva"));
    m.retiraColumna("tblCajas", "NUEVA");
    EXPECT_FALSE(m.tieneColumna("tblCajas", "NUEVA"));
    EXPECT_TRUE(m.tieneColumna("tblCajas", "OTRA"));
    m.retiraColumna("tblCajas", "OTRA");
    EXPECT_FALSE(m.tieneColumna("tblCajas", "OTRA"));
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblcajas"), "COD_CAJ TA_PASSWORD");
    // A drop the server refuses (the last column) leaves the column listed.
    cn.Execute("CREATE TABLE tblSola (UNICA INT);");
    m.retiraColumna("tblSola", "UNICA");
    EXPECT_TRUE(m.tieneColumna("tblSola", "UNICA"));
    EXPECT_EQ(log.registros().size(), 1u);
}

// The same shapes as SQL Server and Access receive them.
class MigracionTextos : public testing::Test {
protected:
    MigracionTextos() { cn.Open(pruebas::kCadenaSqlServer); }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(MigracionTextos, ColumnChangesUseTheEnginesWordsAndSendNoGuardQuery) {
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
    Migracion(cn, MotorBD::Access, "P", log.ruta()).cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
    Migracion(cn, MotorBD::SqlServer, "P", log.ruta())
        .cambiaColumna("tblCatArticulos", "PTO_MAR", {"CURRENCY;", "MONEY NOT NULL;", "DECIMAL(13,4) NOT NULL;"});
    EXPECT_THAT(servidor.statements(),
                ElementsAre("ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD VARCHAR(10) NOT NULL;",
                            "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD TEXT(10);",
                            "ALTER TABLE tblCatArticulos ALTER COLUMN PTO_MAR MONEY NOT NULL;"));
}

TEST_F(MigracionTextos, TextsDoubleTheirQuotesEverywhereAndTheirBackslashesOnMySql) {
    EXPECT_EQ(Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).textoSql("C:\\XmlCfdi"), "C:\\XmlCfdi");
    EXPECT_EQ(Migracion(cn, MotorBD::Access, "P", log.ruta()).textoSql("C:\\XmlCfdi"), "C:\\XmlCfdi");
    EXPECT_EQ(Migracion(cn, MotorBD::MySql, "P", log.ruta()).textoSql("C:\\XmlCfdi"), "C:\\\\XmlCfdi");
    EXPECT_EQ(Migracion(cn, MotorBD::MySql, "P", log.ruta()).textoSql("O'Brien"), "O''Brien");
    EXPECT_EQ(Migracion(cn, MotorBD::SqlServer, "P", log.ruta()).textoSql("O'Brien"), "O''Brien");
}

TEST_F(MigracionTextos, TestThenInsertAndTheVersionRow) {
    servidor.answer("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=178) AND (COD_PERFIL=1) AND (MODULO_EDICION=10);",
                    testsupport::table({"COD_PERFIL"}, {{std::int16_t{1}}}));
    Migracion m(cn, MotorBD::SqlServer, "P", log.ruta());
    m.agregaPlantilla(kOpcion, {0, 1});
    m.escribeVersion(510);
    EXPECT_THAT(servidor.statements(),
                ElementsAre("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=178) AND (COD_PERFIL=0) AND "
                            "(MODULO_EDICION=10);",
                            "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,"
                            "ES_RAMA_DE,MODULO_EDICION) VALUES (0,178,'mnuTabAreaSurt','Áreas de Surtido',160,10);",
                            "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=178) AND (COD_PERFIL=1) AND "
                            "(MODULO_EDICION=10);",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (510,0);", "DELETE FROM tblVersion WHERE VER<>510 OR VER IS NULL;"));
    EXPECT_TRUE(log.registros().empty());
}

// What the checks send: a listing once for checks in a row and for drops in a
// row, again after anything else was sent.
TEST_F(MigracionTextos, ChecksInARowAndDropsInARowReadTheirListingOnce) {
    const pruebas::Listado columnas = pruebas::ListadoColumnas(MotorBD::SqlServer, "tblEmpresa");
    pruebas::Lista(servidor, columnas, {"COD_EMPRESA", "DIAS_CAD", "HORAS_CAD"});
    Migracion m(cn, MotorBD::SqlServer, "P", log.ruta());
    EXPECT_TRUE(m.tieneColumna("tblEmpresa", "DIAS_CAD"));
    EXPECT_FALSE(m.tieneColumna("tblEmpresa", "TC_KEY"));
    m.retiraColumna("tblEmpresa", "DIAS_CAD");
    m.retiraColumna("tblEmpresa", "HORAS_CAD");
    m.retiraColumna("tblEmpresa", "DIAS_CAD");
    m.ejecuta("UPDATE tblEmpresa SET COD_EMPRESA=1;");
    m.retiraColumna("tblEmpresa", "CAD_ACT");
    EXPECT_THAT(servidor.statements(),
                ElementsAre(columnas.sql, "ALTER TABLE tblEmpresa DROP COLUMN DIAS_CAD;",
                            "ALTER TABLE tblEmpresa DROP COLUMN HORAS_CAD;", "UPDATE tblEmpresa SET COD_EMPRESA=1;",
                            columnas.sql));
    EXPECT_TRUE(log.registros().empty());
}

// ---- existence checks on a server that tells letter cases apart -------------------

// A server with lower_case_table_names=0 keeps a table under the letter case
// it was created with. Every check finds it whatever the statement's case, so
// the statement it guards is sent, and its failure logged, as on any other
// server; none passes a retired object over in silence.
TEST(MigracionMayusculas, EveryCheckFindsATableInAnyLetterCase) {
    testsupport::ScratchDatabase db(
        "CREATE TABLE TBLEMPRESA (COD_EMPRESA INT, DIAS_CAD INT, KEY idxDIAS (DIAS_CAD));",
        testsupport::caseSensitiveServer());
    platform::Connection cn;
    cn.Open(db.connectionString());
    Bitacora log;
    Migracion m(cn, MotorBD::MySql, "ModificarEstructura50", log.ruta());

    struct Caso {
        const char* tabla;
        const char* columna;
        bool tiene;
    };
    for (const Caso& caso : {Caso{"tblEmpresa", "DIAS_CAD", true}, Caso{"TBLEMPRESA", "DIAS_CAD", true},
                             Caso{"tblempresa", "dias_cad", true}, Caso{"tblEmpresa", "TC_KEY", false},
                             Caso{"tblOtra", "DIAS_CAD", false}}) {
        SCOPED_TRACE(std::string(caso.tabla) + "." + caso.columna);
        EXPECT_EQ(m.tieneColumna(caso.tabla, caso.columna), caso.tiene);
    }
    EXPECT_TRUE(m.tieneTabla("tblEmpresa"));
    EXPECT_TRUE(m.tieneIndice("tblEmpresa", "idxDIAS"));
    EXPECT_TRUE(log.registros().empty());

    // The server refuses the statement's spelling: logged, nothing dropped.
    m.retiraColumna("tblEmpresa", "DIAS_CAD");
    ASSERT_EQ(log.registros().size(), 1u);
    EXPECT_EQ(log.registros()[0].numero, pruebas::kSinTabla);
    m.retiraColumna("TBLEMPRESA", "DIAS_CAD");
    EXPECT_EQ(db.query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE();"),
              "COD_EMPRESA\n");
    EXPECT_EQ(log.registros().size(), 1u);
}

}  // namespace
