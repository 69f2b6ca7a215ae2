// Compiled for the campaign fuzz targets' coverage, the standard library it uses without.
#include "../StdWithoutCoverage.h"
#include "../../../tools/bullserver/Campaign.cpp"
