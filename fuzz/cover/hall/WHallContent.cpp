// Compiled for the hall fuzz targets' coverage, the standard library it uses without.
#include "../StdWithoutCoverage.h"
#include "../../../Classes/GAME/src/Hall/WHallContent.cpp"
