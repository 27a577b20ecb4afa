#pragma once
// Start-up: the program folder is the folder of the running executable; the
// structure catalog and the run logs live there.

// Sets RutaAplicacion to the folder of the running program.
void EstableceRutaAplicacion();
