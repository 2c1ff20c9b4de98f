#pragma once

// The program's resources, shared by the resource script and the code that loads them.
#define COLLATZ_ICON_RESOURCE 1
