#pragma once
// The one copy of the tool, through a named mutex of the session and the user and the main window's
// class.
#include "app/single_instance.h"

InstanceOs& programInstance();
