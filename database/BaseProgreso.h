#pragma once
// The record import's progress database "YQTMP.MDB" in the program folder: a
// Jet file whose table TablasOk lists, in its text column NOM_TABLA, the
// source tables already copied. The import reads it and appends to it; it
// never creates the file or the table and never deletes a row.

#include <string>

#include "platform/Connection.h"

class BaseProgreso {
public:
    // Opens the file on the Jet provider; its error rises when the file is missing.
    BaseProgreso();

    // "SELECT NOM_TABLA FROM TablasOk WHERE NOM_TABLA='<tabla>';" returns a row.
    bool Copiada(const std::string& tabla);

    // Appends the row of a table copied completely. The Jet provider here
    // only reads, so the file is written anew with every table and row it
    // holds plus the new row: into a file beside it, which then replaces it,
    // so a failure leaves the file as it was. A file holding a column the
    // writer cannot write (currency, single, decimal, OLE object,
    // replication id) is refused with kErrProgresoNoEscribible, unchanged.
    void AnotaCopiada(const std::string& tabla);

    // The file as the connection string names it (program folder + "\YQTMP.MDB").
    static std::string Archivo();

private:
    platform::Connection cnx_;
};

// The progress database holds a column the Jet writer cannot write back.
constexpr long kErrProgresoNoEscribible = -2147221504 + 20;
