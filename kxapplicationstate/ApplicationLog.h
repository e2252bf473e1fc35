#pragma once
// The application core logs through the kit's sink, which the libraries below
// it (resources, images) share.
#include "zdkqt/ApplicationLog.h"
