#pragma once
// Elevation as Windows has it (Vista and later): the tokens of the tool and of the game's process,
// and the start of the tool as administrator through the shell's "runas", which asks the player.
#include "app/elevation.h"
#include "app/lifecycle.h"

ElevationOs& systemElevation();

// ShellExecuteEx with the verb "runas" on the tool's own file; Declined when the player said no
// to the system's prompt (ERROR_CANCELLED).
RestartAnswer startToolAsAdministrator();
