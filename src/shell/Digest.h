#pragma once
// The digest moved below the data layer; this name stays for existing includes.
#include "platform/text/Digest.h"
