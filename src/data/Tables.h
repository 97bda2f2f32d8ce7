#pragma once
// Every table of the system, declared once.
#include "platform/db/Schema.h"

namespace data {
// All tables, database tables and free tables, in a fixed order.
const QList<TableDef>& tables();
// Registers tables() with the schema catalogue; safe to call more than once.
void registerSchema();
}
