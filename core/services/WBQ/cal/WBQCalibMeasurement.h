#pragma once

#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/abstract/cal/MeasuredGrid.h"

#include <QMetaObject>
#include <QObject>
#include <memory>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;

namespace CAL {

class WBQCalibData;

// Measures one standard of the calibration over one whole sweep of the data
// scan: the sweep under way is stopped after its slice in flight, the
// standard is collected from the first slice on, and the last slice hands
// the sweep back. One measurement runs at a time.
class WBQCalibMeasurement : public QObject {
    Q_OBJECT
public:
    // The calibration's data is looked up on every use: a file read
    // replaces it.
    explicit WBQCalibMeasurement(SWBQCalibration* calib);
    ~WBQCalibMeasurement() override;

    void setDataScan(SWBQDataScan* wbq_ds);

    // The standard being measured; 0 while none is.
    quint8 standard() const;
    // Takes the standard. The calibration as it is now is kept for a
    // measurement that ends without storing its standard.
    void setStandard(quint8 standard);
    // Collects the standard over the next whole sweep.
    void start();
    // Stores the accumulated points of a parsed slice into the standard.
    void storeSlice(ZData::WBQ::EWBQScanChannels target_channel, quint32 start_idx, quint16 length);
    // After the last slice: the data scan measures the views' channels
    // again, paused. The standard stays set until clearStandard().
    void handBackScan();
    void clearStandard();
    // Ends a running measurement without taking it: the calibration is
    // again the one kept when the standard was taken. With hand_back_scan
    // the data scan measures the views' channels again and is no longer
    // driven by the calibration (a change of calibration source); without,
    // a new measurement takes over.
    // False when none was running.
    bool abandon(bool hand_back_scan);
    // Drops the handlers still waiting and the calibration kept; the
    // calibration in use is not touched.
    void cancel();
    // True while a standard is measured and the sweep has left its grid.
    bool isOffGrid(quint8 bandwidth_idx) const;

private:
    QString tag() const;

    SWBQCalibration* const _calib;
    SWBQDataScan* _wbq_ds = nullptr;
    quint8 _standard = 0;
    // The calibration when the standard was taken: the measurement moves a
    // whole range onto its grid.
    std::unique_ptr<WBQCalibData> _before_measurement;
    ZData::Abstract::CAL::MeasuredGrid _grid;
    QMetaObject::Connection _parsed_connection;
    QMetaObject::Connection _last_slice_connection;
    QMetaObject::Connection _restart_connection;
};

} // namespace CAL
} // namespace WBQ
} // namespace ZData
