#pragma once

#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"

#include <QString>
#include <QTest>

namespace TestSupport {

// A calibration bandwidth index stored in the profile, as every family's
// calibration reads it: the index travels as one byte, so a value outside
// it is refused (0) with one warning, never wrapped into a listed one
// (257 into 1).
inline void bandwidthIndexRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("warned");
    QTest::newRow("index") << "2" << 2 << 0;
    QTest::newRow("missing") << QString() << 0 << 0;
    QTest::newRow("not a number") << "wide" << 0 << 0;
    QTest::newRow("255") << "255" << 255 << 0;
    QTest::newRow("257") << "257" << 0 << 1;
    QTest::newRow("258") << "258" << 0 << 1;
    QTest::newRow("300") << "300" << 0 << 1;
    QTest::newRow("-1") << "-1" << 0 << 1;
}

// Puts a row's stored value (null: none) into the open profile.
inline bool storeBandwidthIndex(const QString& stored)
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings)
        return false;
    settings->beginGroup(QStringLiteral("Calibration"));
    if (stored.isNull())
        settings->remove(QStringLiteral("bandwidth_idx"));
    else
        settings->setValue(QStringLiteral("bandwidth_idx"), stored);
    settings->endGroup();
    return true;
}

} // namespace TestSupport
