#include "ZWBQMarksStore.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/WBQServices.h"

#include <QDebug>

namespace ZChart {
namespace WBQ {

namespace {

const char* const kPrecisionNote = "Amount of digits after decimal point of frequency in marks table";

} // namespace

ZWBQMarksStore::ZWBQMarksStore(ZWBQChartView* chart_view)
    : QObject(nullptr)
    , _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_tr);
}

ZWBQMarksStore::~ZWBQMarksStore() = default;

QString ZWBQMarksStore::tag() const
{
    return QStringLiteral("ZWBQMarksStore");
}

void ZWBQMarksStore::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_visible"), true);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), kPrecisionNote);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), 2);
}

void ZWBQMarksStore::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::saveSettings..";
    settings.setValue(QStringLiteral("marks_visible"), _marks_visible);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision_NOTE"), kPrecisionNote);
    settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(_freq_precision));
    settings.remove(ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Marks));
}

void ZWBQMarksStore::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMarksStore::restoreSettings..";
    _marks_visible = settings.value<bool>(QStringLiteral("marks_visible"), true);
    emit signalVisibilityChanged(_marks_visible);
    const auto precision = settings.value<quint16>(QStringLiteral("marks_freq_decimal_precision"), 2);
    _freq_precision = quint8(qMin<quint16>(precision, 255));
}

} // namespace WBQ
} // namespace ZChart
