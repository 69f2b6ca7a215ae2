#pragma once
// The tutorial lives with the five-seat table it plays on.
#include "Table/WGameGuidelines.h"
