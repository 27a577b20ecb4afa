/*
 * Opens a step's connection with no connection or command time-out and a server-side cursor.
 */
#include "platform/Connection.h"

#include "console/PasosVersion.h"

void AbreConexionPaso(platform::Connection& cn, const std::string& CadenaConexion) {
    cn.ConnectionString = CadenaConexion;
    cn.ConnectionTimeout = 0;
    cn.CommandTimeout = 0;
    cn.CursorLocation = platform::adUseServer;
    cn.Open();
}
