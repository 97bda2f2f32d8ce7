#pragma once
// What the goods pick-lists filter by and hand back: widget-free, so the
// document windows' tests and the benchmark can use the same rules.
#include "platform/db/Predicate.h"
#include <QString>
#include <QVariantMap>

namespace catalogue {

enum class PickKind { Receipt, Outgoing }; // xy, xyck

// Rows whose trimmed field equals the trimmed value.
Predicate trimmedEquals(const QString& field, const QString& value);

// The goods row's values into the exchange variables, as the pick-list hands them.
void handBack(PickKind kind, const QVariantMap& goods);
// The answer No: xy hands back empty values, xyck leaves the variables alone.
void handBackNothing(PickKind kind);

}
