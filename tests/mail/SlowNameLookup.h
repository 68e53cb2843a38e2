#pragma once

#include <QString>

// A host name whose lookup takes `milliseconds` and then yields 127.0.0.1.
// The test executable puts itself in front of the C library's name lookup
// for these names only; every other name is looked up as usual.
QString SlowHostName(int milliseconds);
