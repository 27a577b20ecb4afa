// The schema synchronisation: one pass of CrearBaseDeDatos brings the tables,
// columns and indices of one kind of database up to the structure catalog.
//
// The target's listings are read once and kept up to date with what the pass
// itself adds and drops, so they give the answers a fresh listing would give
// (the pass is the only one changing the structure) without a round trip per
// catalog column or index. On MySQL the columns and the indices of the whole
// database come in one information_schema read each (a table's own listing
// costs about as much as the whole database's); a table created by the pass
// has its indices read on their own. On SQL Server each table's columns and
// indices are read once, when the table is reached.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/clsBaseDatos.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "platform/Recordset.h"
#include "platform/RecordsetFilter.h"
#include "platform/RunLog.h"

namespace {

using platform::Connection;
using platform::Recordset;

const char* const kCrLf = "\r\n";
const char* const kDefaultsCaption = "Agregando registros default...";
const char* const kFinalCaption = "Base de datos generada...";

std::string trimBlanks(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A Yes/No of the catalog; an empty one counts as No.
bool yes(const platform::Variant& value) { return !platform::isNull(value) && platform::CBool(value); }

// Names as a target listing gives them, matched as a recordset filter matches
// them: without regard to letter case.
class NameList {
public:
    bool contains(const std::string& name) const {
        return std::any_of(names_.begin(), names_.end(), [&](const std::string& listed) {
            return platform::compareTextIgnoringCase(listed, name) == 0;
        });
    }
    void add(std::string name) { names_.push_back(std::move(name)); }
    void remove(const std::string& name) {
        std::erase_if(names_,
                      [&](const std::string& listed) { return platform::compareTextIgnoringCase(listed, name) == 0; });
    }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

// One column of a listing (by name, or by position where the server names it
// after the database, as SHOW TABLES does), row by row. A statement that
// returns no result set gives no list.
template <typename Column>
std::optional<NameList> readListing(Connection& cn, const std::string& sql, Column column) {
    Recordset rs;
    rs.Open(sql, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    if (rs.State() != platform::adStateOpen) return std::nullopt;
    NameList list;
    while (!rs.EOF()) {
        platform::Variant value = rs.Fields(column).Value();
        if (!platform::isNull(value)) list.add(platform::CStr(value));
        rs.MoveNext();
    }
    rs.Close();
    return list;
}

// A listing that must have come back: reading a missing one fails as a closed recordset does.
NameList required(std::optional<NameList> list) {
    if (!list) throw platform::adoError(platform::ado::adErrObjectClosed, "ADODB.Recordset");
    return std::move(*list);
}

struct IgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return platform::compareTextIgnoringCase(a, b) < 0;
    }
};

// Per table, the names of one listing (its columns, or its indices with one
// name per listed row); a table the server answered no result set for has
// none. Tables match without regard to letter case.
class TableListings {
public:
    std::optional<NameList>& of(const std::string& table) { return lists_[table]; }

    // Every table's list at once, from rows of (table name, name) in the server's order.
    void readAll(Connection& cn, const std::string& sql) {
        Recordset rs;
        rs.Open(sql, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
        lists_.clear();
        while (!rs.EOF()) {
            std::optional<NameList>& list = lists_[platform::CStr(rs.Fields(size_t{0}).Value())];
            if (!list) list.emplace();
            list->add(platform::CStr(rs.Fields(size_t{1}).Value()));
            rs.MoveNext();
        }
        rs.Close();
        complete_ = true;
    }
    // Whether readAll has listed every table (a table it lacks has none of the names).
    bool complete() const { return complete_; }

private:
    std::map<std::string, std::optional<NameList>, IgnoringCase> lists_;
    bool complete_ = false;
};

// The server's refusal of a key over rows that repeat it: MySQL's duplicate
// entry (1062), SQL Server's duplicate key found by CREATE UNIQUE INDEX (1505,
// also behind an ADD CONSTRAINT's own refusal).
bool refusedOverDuplicates(const platform::Error& error) {
    if (error.NativeError() == 1062 || error.NativeError() == 1505) return true;
    return std::any_of(error.Diagnostics().begin(), error.Diagnostics().end(),
                       [](const platform::Diagnostic& d) { return d.nativeError == 1062 || d.nativeError == 1505; });
}

struct CatalogTable {
    short numero = 0;
    std::string nombre;
};

struct CatalogIndex {
    std::string nombre;
    long numero = 0;
    bool principal = false;
    bool unica = false;
    std::string columnas;  // "A,B", in the catalog's order
};

}  // namespace

class clsBaseDatos::Paso {
public:
    Paso(clsBaseDatos& db, platform::Operator& label, MotorBD engine, bool agregaDefault, std::uint8_t kind)
        : db_(db),
          label_(label),
          engine_(engine),
          mysql_(EsMySql(engine)),
          agregaDefault_(agregaDefault),
          kind_(kind) {}

    void run(const std::string& connectionString, const std::string& databaseName, bool& bExisteError) {
        savedCaption_ = label_.Progress();
        db_.hayError_ = false;
        db_.estadoPaso_ = clsBaseDatos::EstadoPaso::Listo;
        if (!hasPass()) return finish();
        switch (openAndFind(connectionString, databaseName)) {
            case clsBaseDatos::EstadoPaso::Cancelado:
            case clsBaseDatos::EstadoPaso::SinCatalogo: bExisteError = true; return release();
            case clsBaseDatos::EstadoPaso::NoExiste: bExisteError = true; return finish();
            case clsBaseDatos::EstadoPaso::Listo: break;
        }
        try {
            synchronise();
        } catch (const platform::Error& error) {
            // A database the pass can no longer reach ends the step, not only the pass.
            if (error.ConnectionLost()) {
                release();
                throw;
            }
            label_.MsgBox("Error " + std::to_string(error.Number()) + ":" + kCrLf + error.Description(),
                          platform::vbOKOnly, "Actualización");
            return release();
        }
        finish();
    }

    // What the opening of a pass would find now, with its boxes, touching nothing.
    clsBaseDatos::EstadoPaso probe(const std::string& connectionString, const std::string& databaseName) {
        db_.hayError_ = false;
        db_.estadoPaso_ = clsBaseDatos::EstadoPaso::Listo;
        if (!hasPass()) return clsBaseDatos::EstadoPaso::Listo;
        clsBaseDatos::EstadoPaso estado = openAndFind(connectionString, databaseName);
        release();
        return estado;
    }

private:
    // ---- opening, under the Retry/Cancel box ----------------------------------

    bool hasPass() const { return mysql_ || engine_ == MotorBD::SqlServer; }

    // Opens the connections and, on MySQL, looks for the database among the
    // server's: the operator cancelling a connection box, or a database the
    // server does not list, leaves the pass nothing to work on.
    clsBaseDatos::EstadoPaso openAndFind(const std::string& connectionString, const std::string& databaseName) {
        db_.estadoPaso_ = open(connectionString);
        if (db_.estadoPaso_ == clsBaseDatos::EstadoPaso::Listo && mysql_ && !databases_.contains(databaseName)) {
            label_.MsgBox("La base de datos no existe...", platform::vbOKOnly + platform::vbInformation,
                          "Base de dato");
            db_.hayError_ = true;
            db_.estadoPaso_ = clsBaseDatos::EstadoPaso::NoExiste;
        }
        return db_.estadoPaso_;
    }

    clsBaseDatos::EstadoPaso open(const std::string& connectionString) {
        using Estado = clsBaseDatos::EstadoPaso;
        db_.cnx = std::make_unique<Connection>();
        db_.cnx->ConnectionString = connectionString;
        db_.cnx->ConnectionTimeout = 0;
        db_.cnx->CommandTimeout = 0;
        db_.cnx->CursorLocation = platform::adUseServer;
        db_.cnxEstBDs = std::make_unique<Connection>();
        db_.cnxEstBDs->ConnectionString = CadenaEstBDs();
        if (!retrying(Attempt::Open, [&] { db_.cnx->Open(); })) return Estado::Cancelado;
        if (!retrying(Attempt::Open, [&] { db_.cnxEstBDs->Open(); })) return Estado::SinCatalogo;
        bool listed;
        if (mysql_) {
            label_.DoEvents();
            listed = retrying(Attempt::Read,
                              [&] { databases_ = required(readListing(*db_.cnx, "SHOW DATABASES;", size_t{0})); }) &&
                     retrying(Attempt::Read,
                              [&] { tables_ = required(readListing(*db_.cnx, "SHOW TABLES;", size_t{0})); });
        } else {
            listed = retrying(Attempt::Read,
                              [&] { tables_ = required(readListing(*db_.cnx, "EXEC sp_tables;", size_t{2})); });
        }
        return listed ? Estado::Listo : Estado::Cancelado;
    }

    enum class Attempt { Open, Read };

    // Runs the operation until it succeeds or the operator cancels. An opening
    // is tried again whatever stopped it; a read that lost the connection it
    // was opened on would only fail again, so the pass ends and the failure rises.
    template <typename Operation>
    bool retrying(Attempt attempt, Operation operation) {
        for (;;) {
            try {
                operation();
                return true;
            } catch (const platform::Error& error) {
                if (attempt == Attempt::Read && error.ConnectionLost()) {
                    release();
                    throw;
                }
                int answer =
                    label_.MsgBox(error.Description(), platform::vbRetryCancel, std::to_string(error.Number()));
                if (answer != platform::vbRetry) return false;
            }
        }
    }

    // ---- the pass ---------------------------------------------------------------

    std::string tablesQuery() const {
        std::string filter = kind_ == 0 ? "BD NOT IN(5,10,11,12)" : " BD = " + std::to_string(kind_);
        return "SELECT NUMERO,NOMBRE FROM tblTablas WHERE " + filter + " ORDER BY NOMBRE;";
    }

    void synchronise() {
        Recordset& rs = recordset(db_.rsTablas);
        rs.Open(tablesQuery(), *db_.cnxEstBDs, platform::adOpenForwardOnly, platform::adLockReadOnly);
        while (!rs.EOF()) {
            CatalogTable table{platform::CInt(rs.Fields("NUMERO").Value()),
                               platform::CStr(rs.Fields("NOMBRE").Value())};
            showProgress(table.nombre);
            synchroniseTable(table);
            rs.MoveNext();
        }
        rs.Close();
        if (mysql_) finishMySql();
    }

    void synchroniseTable(const CatalogTable& table) {
        tableIndices_ = nullptr;
        tableHasUniqueKey_ = false;
        const bool created = !tables_.contains(table.nombre);
        tableCreated_ = created;
        if (created) {
            createTable(table);
        } else {
            addMissingColumns(table);
        }
        std::vector<std::string> catalogIndices = createMissingIndices(table);
        if (mysql_) dropIndicesNotInCatalog(table, catalogIndices);
        // A table created here without a key that refuses a second copy has had
        // its records already; offering them again would store them twice.
        const bool secondOffer = !created || tableHasUniqueKey_;
        if (!mysql_ && agregaDefault_) {
            showProgress(kDefaultsCaption);
            if (secondOffer) db_.AgregaRegistrosDefault(*db_.cnxEstBDs, *db_.cnx, table.numero, MotorBD::SqlServer);
        }
        if (mysql_ && !secondOffer) noSecondOffer_.push_back(table.numero);
    }

    void createTable(const CatalogTable& table) {
        if (mysql_) label_.DoEvents();
        Recordset& rs = recordset(db_.rsCampos);
        rs.Open("SELECT * FROM tblCamposTabla WHERE TABLA=" + std::to_string(table.numero) + " ORDER BY NUMERO;",
                *db_.cnxEstBDs, platform::adOpenForwardOnly, platform::adLockReadOnly);
        std::string definitions;
        while (!rs.EOF()) {
            const std::string name = trimBlanks(platform::CStr(rs.Fields("NOMBRE").Value()));
            if (mysql_) label_.DoEvents();
            definitions += "," + name + " " + typeText(name, rs);
            rs.MoveNext();
        }
        rs.Close();
        if (!definitions.empty()) definitions.erase(0, 1);
        db_.cnx->Execute((mysql_ ? "CREATE TABLE IF NOT EXISTS " : "CREATE TABLE ") + table.nombre + " (" +
                         definitions + ");");
        if (agregaDefault_) db_.AgregaRegistrosDefault(*db_.cnxEstBDs, *db_.cnx, table.numero, engine_);
    }

    void addMissingColumns(const CatalogTable& table) {
        if (mysql_) label_.DoEvents();
        Recordset& rs = recordset(db_.rsCampos);
        rs.Open("SELECT NOMBRE,TIPO,VALOR FROM tblCamposTabla WHERE TABLA=" + std::to_string(table.numero) +
                    " ORDER BY NUMERO;",
                *db_.cnxEstBDs, platform::adOpenForwardOnly, platform::adLockReadOnly);
        NameList* columns = nullptr;
        while (!rs.EOF()) {
            const std::string name = trimBlanks(platform::CStr(rs.Fields("NOMBRE").Value()));
            if (!columns) columns = &columnListing(table);
            if (!columns->contains(name)) {
                if (mysql_) label_.DoEvents();
                db_.cnx->Execute("ALTER TABLE " + table.nombre + (mysql_ ? " ADD COLUMN " : " ADD ") + name + " " +
                                 typeText(name, rs));
                columns->add(name);
            }
            rs.MoveNext();
        }
        rs.Close();
    }

    // The table's columns as listed now; read when its first catalog column is checked.
    NameList& columnListing(const CatalogTable& table) {
        if (mysql_ && !columns_.complete()) {
            columns_.readAll(*db_.cnx,
                             "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS "
                             "WHERE TABLE_SCHEMA = DATABASE();");
        }
        std::optional<NameList>& list = columns_.of(table.nombre);
        if (!mysql_) {
            list = required(readListing(
                *db_.cnx,
                "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = '" + table.nombre + "'",
                "COLUMN_NAME"));
        }
        if (!list) list.emplace();
        return *list;
    }

    // The column type text; the XML_ and IMGBIT_ prefixes decide the type themselves.
    std::string typeText(const std::string& name, Recordset& rs) const {
        short code = startsWith(name, "XML_")      ? 14
                     : startsWith(name, "IMGBIT_") ? 15
                                                   : platform::CInt(rs.Fields("TIPO").Value());
        short length = platform::CInt(rs.Fields("VALOR").Value());
        return mysql_ ? TipoCampoMySQL(code, length) : TipoCampoSQLServer(code, length);
    }

    // ---- indices ------------------------------------------------------------------

    // Creates the catalog indices the table lacks; returns the names the catalog lists for it.
    std::vector<std::string> createMissingIndices(const CatalogTable& table) {
        Recordset& rs = recordset(db_.rsIndices);
        rs.Open("SELECT * FROM tblIndices WHERE TABLA=" + std::to_string(table.numero) + ";", *db_.cnxEstBDs,
                platform::adOpenForwardOnly, platform::adLockReadOnly);
        std::vector<std::string> names;
        while (!rs.EOF()) {
            CatalogIndex index;
            index.nombre = platform::CStr(rs.Fields("NOMBRE").Value());
            index.numero = platform::CLng(rs.Fields("NUMERO").Value());
            if (mysql_) label_.DoEvents();
            index.principal = yes(rs.Fields("PRINCIPAL").Value());
            index.unica = yes(rs.Fields("UNICA").Value());
            index.columnas = indexColumns(index.numero);
            if (mysql_) {
                createMySqlIndex(table, index);
            } else {
                createSqlServerIndex(table, index);
            }
            names.push_back(index.nombre);
            rs.MoveNext();
        }
        rs.Close();
        return names;
    }

    std::string indexColumns(long index) {
        Recordset& rs = recordset(db_.rsCamposIndice);
        rs.Open("SELECT CAMPO FROM tblCamposIndice WHERE INDICE=" + std::to_string(index) + ";", *db_.cnxEstBDs,
                platform::adOpenForwardOnly, platform::adLockReadOnly);
        std::string columns;
        while (!rs.EOF()) {
            Recordset names;
            names.Open("SELECT NOMBRE FROM tblCamposTabla WHERE NUMERO=" +
                           std::to_string(platform::CLng(rs.Fields("CAMPO").Value())) + ";",
                       *db_.cnxEstBDs, platform::adOpenForwardOnly, platform::adLockReadOnly);
            while (!names.EOF()) {
                columns += ',';
                columns += trimBlanks(platform::CStr(names.Fields("NOMBRE").Value()));
                names.MoveNext();
            }
            names.Close();
            rs.MoveNext();
        }
        rs.Close();
        if (!columns.empty()) columns.erase(0, 1);
        return columns;
    }

    // The table's index listing as it stands now, one name per listed row (an
    // index of several columns has several rows); none when the server returns
    // no result set. Read when the table's indices are first looked at.
    std::optional<NameList>& indexListing(const CatalogTable& table) {
        if (tableIndices_) return *tableIndices_;
        const bool wholeDatabase = mysql_ && !tableCreated_;
        if (wholeDatabase && !indices_.complete()) {
            indices_.readAll(*db_.cnx,
                             "SELECT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                             "WHERE TABLE_SCHEMA = DATABASE();");
        }
        std::optional<NameList>& list = indices_.of(table.nombre);
        if (!mysql_) {
            list = readListing(*db_.cnx, "sp_helpIndex  " + table.nombre, "INDEX_NAME");
        } else if (tableCreated_) {
            list = required(readListing(*db_.cnx, "SHOW INDEX FROM " + table.nombre, "KEY_NAME"));
        } else if (!list) {
            list.emplace();
        }
        tableIndices_ = &list;
        return list;
    }

    void createMySqlIndex(const CatalogTable& table, const CatalogIndex& index) {
        NameList& listing = *indexListing(table);
        if (listing.contains(index.nombre)) {
            tableHasUniqueKey_ = tableHasUniqueKey_ || index.unica;
            return;
        }
        label_.DoEvents();
        try {
            db_.cnx->Execute("CREATE" + std::string(index.unica ? " UNIQUE" : "") + " INDEX " + index.nombre +
                             " ON " + table.nombre + " (" + index.columnas + ");");
        } catch (const platform::Error& error) {
            if (!refusedOverDuplicates(error)) throw;
            recordRefusal(table, index, error);
            return;
        }
        listing.add(index.nombre);
        tableHasUniqueKey_ = tableHasUniqueKey_ || index.unica;
    }

    // A primary or unique index goes in as a constraint; any other as a plain
    // index. Failures are ignored (nothing later depends on the index), but
    // for a lost connection, which ends the pass; a key refused over duplicate
    // rows is recorded in the log as well.
    void createSqlServerIndex(const CatalogTable& table, const CatalogIndex& index) {
        std::optional<NameList>& listing = indexListing(table);
        const bool keyed = index.principal || index.unica;
        if (listing && listing->contains(index.nombre)) {
            tableHasUniqueKey_ = tableHasUniqueKey_ || keyed;
            return;
        }
        if (listing) label_.DoEvents();
        const std::string sql =
            keyed ? "ALTER TABLE " + table.nombre + " ADD CONSTRAINT " + index.nombre +
                        (index.principal ? " PRIMARY KEY" : " UNIQUE") + " (" + index.columnas + ");"
                  : "CREATE INDEX " + index.nombre + " ON " + table.nombre + " (" + index.columnas + ");";
        try {
            db_.cnx->Execute(sql);
        } catch (const platform::Error& error) {
            if (error.ConnectionLost()) throw;
            if (refusedOverDuplicates(error)) recordRefusal(table, index, error);
            return;
        }
        if (!listing) listing.emplace();
        listing->add(index.nombre);
        tableHasUniqueKey_ = tableHasUniqueKey_ || keyed;
    }

    // A key the table's rows repeat: the rest of the pass does not depend on
    // it, so it is recorded and the pass goes on.
    void recordRefusal(const CatalogTable& table, const CatalogIndex& index, const platform::Error& error) {
        if (db_.rutaLog_.empty()) return;
        platform::RegistroLog(db_.rutaLog_, platform::EncabezadoError("CrearBaseDeDatos"),
                              platform::Error(error.Number(),
                                              "No se creó el índice " + index.nombre + " de " + table.nombre +
                                                  ": " + error.Description(),
                                              error.Source()));
    }

    // MySQL: every index of the table that the catalog does not list goes,
    // except "NUM_MOV". A refused drop (the primary key, whose name is a
    // reserved word here) is ignored. An index of several columns is listed
    // once per column and dropped once.
    void dropIndicesNotInCatalog(const CatalogTable& table, const std::vector<std::string>& catalogIndices) {
        const std::vector<std::string> listed = indexListing(table)->names();
        NameList met;
        for (const std::string& keyName : listed) {
            if (keyName == "NUM_MOV" || met.contains(keyName)) continue;
            met.add(keyName);
            const bool inCatalog = std::any_of(catalogIndices.begin(), catalogIndices.end(), [&](const auto& name) {
                return platform::compareTextIgnoringCase(name, keyName) == 0;
            });
            if (inCatalog) continue;
            label_.DoEvents();
            if (platform::silent(*db_.cnx, "DROP INDEX " + keyName + " ON " + table.nombre + ";")) {
                indexListing(table)->remove(keyName);
            }
        }
    }

    // ---- end of the pass -----------------------------------------------------------

    void finishMySql() {
        if (agregaDefault_) {
            showProgress(kDefaultsCaption);
            Recordset& rs = recordset(db_.rsTablas);
            rs.Open(tablesQuery(), *db_.cnxEstBDs, platform::adOpenForwardOnly, platform::adLockReadOnly);
            while (!rs.EOF()) {
                const short table = platform::CInt(rs.Fields("NUMERO").Value());
                if (std::find(noSecondOffer_.begin(), noSecondOffer_.end(), table) == noSecondOffer_.end()) {
                    db_.AgregaRegistrosDefault(*db_.cnxEstBDs, *db_.cnx, table, MotorBD::MySql);
                }
                rs.MoveNext();
            }
            rs.Close();
        }
        db_.cnx->Execute("FLUSH TABLES;");
    }

    void finish() {
        release();
        label_.SetProgress(kFinalCaption);
        label_.DoEvents();
    }

    // Closes what is open, ignoring failures; closing the catalog connection
    // closes the recordsets opened on it.
    void release() {
        db_.rsTablas.reset();
        db_.rsCampos.reset();
        db_.rsIndices.reset();
        db_.rsCamposIndice.reset();
        for (auto* connection : {&db_.cnx, &db_.cnxEstBDs}) {
            if (*connection && (*connection)->State() == platform::adStateOpen) {
                try {
                    (*connection)->Close();
                } catch (const platform::Error&) {
                }
            }
            connection->reset();
        }
    }

    void showProgress(const std::string& line) {
        label_.SetProgress(savedCaption_ + kCrLf + kCrLf + line);
        label_.DoEvents();
    }

    static Recordset& recordset(std::unique_ptr<Recordset>& field) {
        if (!field) field = std::make_unique<Recordset>();
        return *field;
    }

    clsBaseDatos& db_;
    platform::Operator& label_;
    const MotorBD engine_;
    const bool mysql_;
    const bool agregaDefault_;
    const std::uint8_t kind_;
    std::string savedCaption_;
    NameList databases_;
    NameList tables_;
    TableListings columns_;
    TableListings indices_;
    // Of the table in work:
    std::optional<NameList>* tableIndices_ = nullptr;  // its index listing, once read
    bool tableCreated_ = false;
    bool tableHasUniqueKey_ = false;
    std::vector<short> noSecondOffer_;
};

void clsBaseDatos::CrearBaseDeDatos(const std::string& ConectarseUsando, MotorBD BaseDeDatos,
                                    const std::string& NombreBaseDatos, bool& bExisteError,
                                    platform::Operator& lblMensajes, bool bAgregaDefault,
                                    std::uint8_t iEstructuraBaseDeDatos) {
    Paso(*this, lblMensajes, BaseDeDatos, bAgregaDefault, iEstructuraBaseDeDatos)
        .run(ConectarseUsando, NombreBaseDatos, bExisteError);
}

clsBaseDatos::EstadoPaso clsBaseDatos::CompruebaPaso(const std::string& ConectarseUsando, MotorBD BaseDeDatos,
                                                     const std::string& NombreBaseDatos,
                                                     platform::Operator& lblMensajes) {
    return Paso(*this, lblMensajes, BaseDeDatos, false, 0).probe(ConectarseUsando, NombreBaseDatos);
}
