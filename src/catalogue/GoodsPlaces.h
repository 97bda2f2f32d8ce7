#pragma once
// The places goods numbers show with in every grid of goods or batches.
#include <QHash>
#include <QString>

namespace catalogue {

// Quantities, prices and amounts with two places ("12.00", "2.30"), the markup
// factor with three.
inline QHash<QString, int> goodsPlaces()
{
    QHash<QString, int> places;
    for (const char* f : {"dxbs", "ypsl", "aqcl", "gjdj", "zjjj", "xsj", "kcje", "qcsl", "qcje"})
        places.insert(QString::fromLatin1(f), 2);
    places.insert(QStringLiteral("jcl"), 3);
    return places;
}

}
