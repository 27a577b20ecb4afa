#pragma once
// How the updater's own windows present themselves to accessibility tools.

// Makes the main window a window for screen readers, named by its title
// (Qt presents a plain top-level QWidget as a panel, which they do not
// announce). Idempotent; the main window calls it when it is created.
void RegistraAccesibilidad();
